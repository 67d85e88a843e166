// Bounded SendMessage for the driver.

#include "Messages.h"

#include <algorithm>
#include <cstdio>

#include "DriverError.h"

namespace {

// Pads to at least four digits: WM_GETTEXT (0x000D) gives "0x000D". Even a full 32-bit value fits
// the buffer.
std::string Hex(UINT msg) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", msg);
    return text;
}

}  // namespace

bool TrySend(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, const Deadline& deadline, LRESULT& result) {
    DWORD_PTR out = 0;
    // A spent budget fails at once; there is no time left for the window to answer.
    const DWORD ms = deadline.RemainingMs();
    if (ms == 0) {
        // Sets the code itself, since no call has failed here, so that ThrowSendFailure reports a
        // timeout.
        SetLastError(ERROR_TIMEOUT);
        return false;
    }
    // SMTO_ABORTIFHUNG can give up on a hung thread before ms has run out. On failure result keeps
    // the caller's value.
    if (!SendMessageTimeoutW(hwnd, msg, wp, lp, SMTO_ABORTIFHUNG, ms, &out)) return false;
    result = static_cast<LRESULT>(out);
    return true;
}

LRESULT Send(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, const Deadline& deadline) {
    LRESULT result = 0;
    if (!TrySend(hwnd, msg, wp, lp, deadline, result))
        ThrowSendFailure(msg, GetLastError(), deadline);
    return result;
}

void ThrowSendFailure(UINT msg, DWORD error, const Deadline& deadline) {
    // Once the deadline has passed, a failure with any other code counts as a timeout too.
    if (error == ERROR_TIMEOUT || deadline.Passed())
        throw DriverError(kExitTimeout, "timed out: no answer to message " + Hex(msg));
    throw Win32Error("SendMessageTimeoutW", error);
}

std::wstring SentText(HWND hwnd, const Deadline& deadline) {
    const LRESULT length = Send(hwnd, WM_GETTEXTLENGTH, 0, 0, deadline);
    // One more for the terminator, which WM_GETTEXT counts in the buffer size: length 5 asks for
    // 6.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied =
        Send(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), deadline);
    // The text may change between the two messages, so the second answer decides the length, held
    // within 0 to length; this also drops the terminator.
    text.resize(static_cast<std::size_t>(std::clamp<LRESULT>(copied, 0, length)));
    return text;
}
