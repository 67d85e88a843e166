// Top-level window lookups for the driver, all by polling with a deadline.

#include "TopLevelWindow.h"

#include "DriverError.h"

namespace {

struct Search {
    const std::wstring* title;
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

BOOL CALLBACK MatchVisibleWindow(HWND hwnd, LPARAM lp) {
    auto& search = *reinterpret_cast<Search*>(lp);
    if (!IsWindowVisible(hwnd) || !HasTitle(hwnd, *search.title)) return TRUE;
    search.found = hwnd;
    return FALSE;
}

std::string Quoted(const std::wstring& title) { return "\"" + Utf8(title) + "\""; }

struct ControlName {
    const wchar_t* name;
    int id;
};

constexpr ControlName kControls[] = {
    {L"Command1", 101}, {L"Command2", 102}, {L"Command3", 103}, {L"Text1", 104}};

}  // namespace

HWND FindVisibleWindow(const std::wstring& title) {
    Search search{&title, nullptr};
    EnumWindows(MatchVisibleWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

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

HWND RequireControl(HWND window, const std::wstring& name) {
    for (const ControlName& control : kControls) {
        if (name != control.name) continue;
        if (const HWND hwnd = GetDlgItem(window, control.id)) return hwnd;
        throw DriverError(kExitTimeout, "the window has no control " + Utf8(name));
    }
    throw DriverError(kExitFailure, "unknown control " + Utf8(name) +
                                        " (want Command1, Command2, Command3 or Text1)");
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
