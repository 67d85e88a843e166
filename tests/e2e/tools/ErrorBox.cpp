// The launcher's error box and the window behind it: who owns the box, and what the window does
// with requests that reach it while the box waits for the user.

#include "Commands.h"

#include <windows.h>

#include <string>

#include "Describe.h"
#include "DriverError.h"
#include "Json.h"
#include "Messages.h"
#include "ProbeClient.h"
#include "RemoteMemory.h"
#include "TopLevelWindow.h"
#include "runtime/Win32Handles.h"

namespace {

constexpr wchar_t kDialogClass[] = L"#32770";

HWND RequireBox(const Options& options) {
    const HWND box = RequireWindow(options.title);
    wchar_t name[16]{};
    GetClassNameW(box, name, 16);
    if (lstrcmpW(name, kDialogClass) != 0)
        throw DriverError(kExitTimeout, "the window titled so is not a message box");
    return box;
}

struct WindowSearch {
    HWND box;
    const std::wstring* title;
    HWND found;
};

BOOL CALLBACK MatchWindowBehind(HWND hwnd, LPARAM lp) {
    auto& search = *reinterpret_cast<WindowSearch*>(lp);
    wchar_t text[64]{};
    GetWindowTextW(hwnd, text, 64);
    if (hwnd == search.box || *search.title != text) return TRUE;
    search.found = hwnd;
    return FALSE;
}

// The box's owner, or the window of the box's thread with the same caption, hidden or not: a
// box over a window that was never shown has no owner.
HWND WindowBehind(HWND box, const std::wstring& title) {
    if (const HWND owner = GetWindow(box, GW_OWNER)) return owner;
    WindowSearch search{box, &title, nullptr};
    EnumThreadWindows(GetWindowThreadProcessId(box, nullptr), MatchWindowBehind,
                      reinterpret_cast<LPARAM>(&search));
    if (!search.found) throw DriverError(kExitTimeout, "no window behind the box");
    return search.found;
}

// What a move to a monitor of twice the DPI would make the window do, if it still laid out.
void SendDpiChange(HWND hwnd, const Deadline& deadline) {
    RECT now{};
    GetWindowRect(hwnd, &now);
    const RECT suggested{now.left, now.top, now.left + 2 * (now.right - now.left),
                         now.top + 2 * (now.bottom - now.top)};
    const UniqueHandle process = OpenForMemory(hwnd);
    const RemoteMemory rect{process.get(), sizeof suggested};
    rect.Write(&suggested, sizeof suggested);
    Send(hwnd, WM_DPICHANGED, MAKEWPARAM(192, 192), rect.lparam(), deadline);
}

}  // namespace

std::string BoxCommand(const Options& options, const Deadline&) {
    const HWND box = RequireBox(options);
    const HWND owner = GetWindow(box, GW_OWNER);
    Json json{{"hwnd", HandleNumber(box)}, {"foreground", GetForegroundWindow() == box}};
    if (!owner) {
        json["owner"] = nullptr;
        return JsonLine(json);
    }
    RECT rc{};
    GetWindowRect(owner, &rc);
    json["owner"] = HandleNumber(owner);
    json["ownerExists"] = IsWindow(owner) != FALSE;
    json["ownerVisible"] = IsWindowVisible(owner) != FALSE;
    json["ownerEnabled"] = IsWindowEnabled(owner) != FALSE;
    json["ownerRect"] = RectJson(rc);
    return JsonLine(json);
}

std::string PokeWindowCommand(const Options& options, const Deadline& deadline) {
    const HWND owner = WindowBehind(RequireBox(options), options.title);
    // Each the way the system would bring it: close requests posted, a button's notification
    // and the session's end sent, a DPI change sent with its suggested rectangle.
    if (!PostMessageW(owner, WM_CLOSE, 0, 0)) throw Win32Error("PostMessageW");
    if (!PostMessageW(owner, WM_SYSCOMMAND, SC_CLOSE, 0)) throw Win32Error("PostMessageW");
    const HWND button = RequireControl(owner, options.args[0]);
    Send(owner, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
         reinterpret_cast<LPARAM>(button), deadline);
    const auto logoff = static_cast<LPARAM>(ENDSESSION_LOGOFF);
    const LRESULT query = Send(owner, WM_QUERYENDSESSION, 0, logoff, deadline);
    SendDpiChange(owner, deadline);
    Send(owner, WM_ENDSESSION, TRUE, logoff, deadline);
    // Sent last, so the posted ones ahead of it in the queue have been handled when it returns.
    LRESULT answered = 0;
    const bool exists = TrySend(owner, WM_NULL, 0, 0, deadline, answered) && IsWindow(owner);
    return JsonLine(
        {{"window", HandleNumber(owner)}, {"queryEndSession", query}, {"windowExists", exists}});
}
