// Bounded SendMessage for the driver.

#include "Messages.h"

#include <cstdio>

#include "DriverError.h"

namespace {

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
        SetLastError(ERROR_TIMEOUT);
        return false;
    }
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
    if (error == ERROR_TIMEOUT || deadline.Passed())
        throw DriverError(kExitTimeout, "timed out: no answer to message " + Hex(msg));
    throw Win32Error("SendMessageTimeoutW", error);
}
