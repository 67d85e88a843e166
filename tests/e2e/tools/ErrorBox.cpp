// The launcher's error box and the window behind it: who owns the box, and what the window does
// with requests that reach it while the box waits for the user.

#include "Commands.h"

#include <windows.h>

#include "DriverError.h"
#include "Json.h"
#include "Messages.h"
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

std::string RectJson(const RECT& rc) {
    return JsonObject{}
        .Number("left", rc.left)
        .Number("top", rc.top)
        .Number("right", rc.right)
        .Number("bottom", rc.bottom)
        .Text();
}

// What a move to a monitor of twice the DPI would make the window do, if it still laid out.
void SendDpiChange(HWND hwnd, const Deadline& deadline) {
    RECT now{};
    GetWindowRect(hwnd, &now);
    const RECT suggested{now.left, now.top, now.left + 2 * (now.right - now.left),
                         now.top + 2 * (now.bottom - now.top)};
    const UniqueHandle process{
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, ProcessOf(hwnd))};
    if (!process) throw Win32Error("OpenProcess");
    const RemoteMemory rect{process.get(), sizeof suggested};
    rect.Write(&suggested, sizeof suggested);
    Send(hwnd, WM_DPICHANGED, MAKEWPARAM(192, 192), rect.lparam(), deadline);
}

}  // namespace

std::string BoxCommand(const Options& options, const Deadline&) {
    const HWND box = RequireBox(options);
    const HWND owner = GetWindow(box, GW_OWNER);
    JsonObject json;
    json.Number("hwnd", HandleNumber(box)).Bool("foreground", GetForegroundWindow() == box);
    if (!owner) return json.Null("owner").Text();
    RECT rc{};
    GetWindowRect(owner, &rc);
    return json.Number("owner", HandleNumber(owner))
        .Bool("ownerExists", IsWindow(owner) != FALSE)
        .Bool("ownerVisible", IsWindowVisible(owner) != FALSE)
        .Bool("ownerEnabled", IsWindowEnabled(owner) != FALSE)
        .Raw("ownerRect", RectJson(rc))
        .Text();
}

std::string PokeOwnerCommand(const Options& options, const Deadline& deadline) {
    const HWND owner = GetWindow(RequireBox(options), GW_OWNER);
    if (!owner) throw DriverError(kExitFailure, "the box has no owner");
    // Each the way the system would bring it: close requests posted, a button's notification
    // and the session's end sent, a DPI change sent with its suggested rectangle.
    if (!PostMessageW(owner, WM_CLOSE, 0, 0)) throw Win32Error("PostMessageW");
    if (!PostMessageW(owner, WM_SYSCOMMAND, SC_CLOSE, 0)) throw Win32Error("PostMessageW");
    const HWND command1 = GetDlgItem(owner, 101);
    Send(owner, WM_COMMAND, MAKEWPARAM(101, BN_CLICKED), reinterpret_cast<LPARAM>(command1),
         deadline);
    const auto logoff = static_cast<LPARAM>(ENDSESSION_LOGOFF);
    const LRESULT query = Send(owner, WM_QUERYENDSESSION, 0, logoff, deadline);
    SendDpiChange(owner, deadline);
    Send(owner, WM_ENDSESSION, TRUE, logoff, deadline);
    // Sent last, so the posted ones ahead of it in the queue have been handled when it returns.
    Send(owner, WM_NULL, 0, 0, deadline);
    return JsonObject{}.Number("queryEndSession", query).Text();
}
