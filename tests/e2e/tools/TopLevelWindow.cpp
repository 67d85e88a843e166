// Top-level window lookups for the driver, all by polling with a deadline.

#include "TopLevelWindow.h"

#include "DriverError.h"

namespace {

struct Search {
    const std::wstring* title;
    bool visibleOnly;
    HWND found;
};

bool HasTitle(HWND hwnd, const std::wstring& title) {
    // For another process's window GetWindowTextW reads the stored caption without
    // sending WM_GETTEXT, so a hung launcher cannot stall the search. The spare
    // characters tell an exact match from a longer caption.
    std::wstring text(title.size() + 2, L'\0');
    const int length = GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()));
    return std::wstring_view{text.data(), static_cast<std::size_t>(length > 0 ? length : 0)} ==
           title;
}

BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM lp) {
    auto& search = *reinterpret_cast<Search*>(lp);
    if (search.visibleOnly && !IsWindowVisible(hwnd)) return TRUE;
    if (!HasTitle(hwnd, *search.title)) return TRUE;
    search.found = hwnd;
    return FALSE;
}

HWND FindWindowWithTitle(const std::wstring& title, bool visibleOnly) {
    Search search{&title, visibleOnly, nullptr};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string Quoted(const std::wstring& title) { return "\"" + Utf8(title) + "\""; }

}  // namespace

HWND FindVisibleWindow(const std::wstring& title) { return FindWindowWithTitle(title, true); }

HWND RequireWindow(const std::wstring& title) {
    if (HWND hwnd = FindVisibleWindow(title)) return hwnd;
    throw DriverError(kExitTimeout, "no visible window titled " + Quoted(title));
}

HWND WaitForWindow(const std::wstring& title, const Deadline& deadline) {
    for (;;) {
        if (HWND hwnd = FindVisibleWindow(title)) return hwnd;
        if (deadline.Passed())
            throw DriverError(kExitTimeout,
                              "timed out waiting for a window titled " + Quoted(title));
        deadline.Pause();
    }
}

void WaitUntilGone(const std::wstring& title, const Deadline& deadline) {
    while (FindWindowWithTitle(title, false)) {
        if (deadline.Passed())
            throw DriverError(kExitTimeout,
                              "timed out: the window titled " + Quoted(title) + " still exists");
        deadline.Pause();
    }
}

void BringToForeground(HWND hwnd, const Deadline& deadline) {
    SetForegroundWindow(hwnd);
    while (GetForegroundWindow() != hwnd) {
        if (!IsWindow(hwnd)) throw DriverError(kExitTimeout, "the window went away");
        if (deadline.Passed())
            throw DriverError(kExitTimeout, "timed out bringing the window to the foreground");
        deadline.Pause();
        SetForegroundWindow(hwnd);
    }
}

DWORD ProcessOf(HWND hwnd) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    return pid;
}
