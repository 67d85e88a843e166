// What a user sees when the pointer rests on a control: the tooltip that the control's thread
// shows.

#include "Commands.h"

#include <windows.h>

#include <commctrl.h>

#include <functional>

#include "DriverError.h"
#include "Json.h"
#include "Messages.h"
#include "SyntheticInput.h"
#include "TopLevelWindow.h"

namespace {

struct Search {
    HWND found;
};

BOOL CALLBACK MatchVisibleToolTip(HWND hwnd, LPARAM lp) {
    wchar_t name[64]{};
    const int length = GetClassNameW(hwnd, name, 64);
    if (CompareStringOrdinal(name, length, TOOLTIPS_CLASSW, -1, TRUE) != CSTR_EQUAL ||
        !IsWindowVisible(hwnd))
        return TRUE;
    reinterpret_cast<Search*>(lp)->found = hwnd;
    return FALSE;
}

HWND VisibleToolTipOf(DWORD tid) {
    Search search{nullptr};
    EnumThreadWindows(tid, MatchVisibleToolTip, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The tooltip that the thread of the window shows, once it shows; the window is looked for
// again each time, so that it may come, or come anew, meanwhile.
std::string WaitToolTip(const std::function<HWND()>& window, const Deadline& deadline) {
    for (;;) {
        const HWND hwnd = window();
        const DWORD tid = hwnd ? GetWindowThreadProcessId(hwnd, nullptr) : 0;
        if (const HWND tip = tid ? VisibleToolTipOf(tid) : nullptr) {
            // A tooltip answers WM_GETTEXT with the text it shows.
            return JsonLine({{"text", JsonText(SentText(tip, deadline))}});
        }
        if (deadline.Passed()) throw DriverError(kExitTimeout, "no tooltip appeared");
        deadline.Pause();
    }
}

}  // namespace

std::string ToolTipCommand(const Options& options, const Deadline& deadline) {
    const HWND hwnd = RequireWindow(options.title);
    const HWND control = RequireControl(hwnd, options.args[0]);
    RECT rc{};
    if (!GetWindowRect(control, &rc)) throw Win32Error("GetWindowRect");
    BringToForeground(hwnd, deadline);
    // Two moves: a tooltip starts its timer on the first mouse move it sees over the tool.
    MoveTo(POINT{rc.left + (rc.right - rc.left) / 2 - 1, (rc.top + rc.bottom) / 2}, deadline);
    MoveTo(POINT{rc.left + (rc.right - rc.left) / 2, (rc.top + rc.bottom) / 2}, deadline);
    return WaitToolTip([hwnd] { return hwnd; }, deadline);
}

std::string StillToolTipCommand(const Options& options, const Deadline& deadline) {
    // Started before the window may be: the tooltip shows for a few seconds only.
    return WaitToolTip([&options] { return FindVisibleWindow(options.title); }, deadline);
}
