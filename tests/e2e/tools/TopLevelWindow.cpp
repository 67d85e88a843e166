// Top-level window lookups for the driver, all by polling with a deadline.

#include "TopLevelWindow.h"

#include <cwchar>
#include <utility>
#include <vector>

#include "DriverError.h"
#include "runtime/Win32Handles.h"

namespace {

// Carries a lookup through EnumWindows: Find fills in what is wanted, and MatchVisibleWindow
// leaves its choice in found. The two strings are borrowed, which holds because EnumWindows
// returns only after its last callback.
struct Search {
    const std::wstring* title;
    const std::wstring* program;  // null: by title alone
    HWND found;
};

bool HasTitle(HWND hwnd, const std::wstring& title) {
    // For another process's window GetWindowTextW reads the stored caption without
    // sending WM_GETTEXT, so a hung launcher cannot stall the search. The spare
    // characters tell an exact match from a longer caption.
    std::wstring text(title.size() + 2, L'\0');
    // At most title.size() + 1 characters fit before the terminating null. For the title "Abc" the
    // buffer holds 5, so a caption "Abcdef" is read as "Abcd" and does not match.
    const int length = GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()));
    return std::wstring_view{text.data(), static_cast<std::size_t>(length > 0 ? length : 0)} ==
           title;
}

// The file name of the exe that runs the window's process, or an empty string.
std::wstring ProgramOf(HWND hwnd) {
    const UniqueHandle process{
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, ProcessOf(hwnd))};
    // A process that cannot be opened gives an empty name, which equals no program, since
    // WaitForWindow never passes an empty one on.
    if (!process) return {};
    wchar_t path[MAX_PATH];
    DWORD length = MAX_PATH;
    if (!QueryFullProcessImageNameW(process.get(), 0, path, &length)) return {};
    const std::wstring_view full{path, length};
    const std::size_t slash = full.find_last_of(L"\\/");
    return std::wstring{slash == std::wstring_view::npos ? full : full.substr(slash + 1)};
}

bool IsProgramsOwnWindow(HWND hwnd, const std::wstring& program) {
    // The owner is checked first, so an owned window, such as a dialog, costs no process lookup.
    // File names are compared without regard to case.
    return !GetWindow(hwnd, GW_OWNER) &&
           CompareStringOrdinal(ProgramOf(hwnd).c_str(), -1, program.c_str(), -1, TRUE) ==
               CSTR_EQUAL;
}

BOOL CALLBACK MatchVisibleWindow(HWND hwnd, LPARAM lp) {
    auto& search = *reinterpret_cast<Search*>(lp);
    if (!IsWindowVisible(hwnd)) return TRUE;
    // An empty title must not get as far as HasTitle, where it would match every window without a
    // caption.
    if (!search.title->empty() && HasTitle(hwnd, *search.title)) {
        search.found = hwnd;
        // An exact title ends the enumeration and replaces a window taken earlier for its program
        // alone.
        return FALSE;
    }
    // Another caption on the program's own window: it is not worth waiting for the expected one.
    if (search.program && !search.found && IsProgramsOwnWindow(hwnd, *search.program))
        search.found = hwnd;
    // The enumeration goes on even after a program match, as a later window may still have the
    // exact title. Without one, the first program match stands.
    return TRUE;
}

HWND Find(const std::wstring& title, const std::wstring* program) {
    Search search{&title, program, nullptr};
    // EnumWindows also returns FALSE when the callback stops it, so found alone tells the outcome.
    EnumWindows(MatchVisibleWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string Quoted(const std::wstring& title) { return "\"" + Utf8(title) + "\""; }

struct NamedControl {
    std::wstring name;
    int id;
};

// GROMEL_CONTROLS, read once: "Command1=101;Text1=104"; none where it is not set.
const std::vector<NamedControl>& Controls() {
    static const std::vector<NamedControl> controls = [] {
        std::vector<NamedControl> parsed;
        wchar_t text[512];
        const DWORD length = GetEnvironmentVariableW(L"GROMEL_CONTROLS", text, ARRAYSIZE(text));
        // A value that does not fit makes the call return the size it needs, which is at least 512
        // here. An unset variable returns 0 and gives an empty list.
        if (length >= ARRAYSIZE(text)) throw DriverError(kExitFailure, "GROMEL_CONTROLS too long");
        std::wstring_view rest{text, length};
        while (!rest.empty()) {
            const std::wstring_view item = rest.substr(0, rest.find(L';'));
            // Drops the item and its semicolon; the last item may have none, hence the minimum. In
            // "Command1=101;Text1=104" the first pass removes 12 + 1 characters, the second min(9,
            // 10) = 9.
            rest.remove_prefix(std::min(rest.size(), item.size() + 1));
            const std::size_t equals = item.find(L'=');
            if (equals == std::wstring_view::npos)
                throw DriverError(kExitFailure, "GROMEL_CONTROLS: no NAME=ID in " + Utf8(item));
            parsed.push_back(NamedControl{std::wstring{item.substr(0, equals)},
                                          std::stoi(std::wstring{item.substr(equals + 1)})});
        }
        return parsed;
    }();
    return controls;
}

}  // namespace

HWND FindVisibleWindow(const std::wstring& title) { return Find(title, nullptr); }

HWND RequireWindow(const std::wstring& title) {
    if (HWND hwnd = FindVisibleWindow(title)) return hwnd;
    throw DriverError(kExitTimeout, "no visible window titled " + Quoted(title));
}

HWND WaitForWindow(const std::wstring& title, const std::wstring& program,
                   const Deadline& deadline) {
    // Null turns the match by program off in MatchVisibleWindow.
    const std::wstring* const ofProgram = program.empty() ? nullptr : &program;
    for (;;) {
        // The search comes before the deadline check, so at least one is made even when the
        // deadline has already passed.
        if (HWND hwnd = Find(title, ofProgram)) return hwnd;
        if (deadline.Passed())
            throw DriverError(kExitTimeout,
                              "timed out waiting for a window titled " + Quoted(title) +
                                  (ofProgram ? " or a window of " + Utf8(program) : ""));
        deadline.Pause();
    }
}

HWND RequireControl(HWND window, const std::wstring& name) {
    if (Controls().empty())
        throw DriverError(kExitFailure,
                          "GROMEL_CONTROLS is not set: the harness names the controls");
    // Collects the names passed over, so that the error for an unknown name can list them all.
    std::wstring known;
    for (const NamedControl& control : Controls()) {
        known += (known.empty() ? L"" : L", ") + control.name;
        if (name != control.name) continue;
        if (const HWND hwnd = GetDlgItem(window, control.id)) return hwnd;
        throw DriverError(kExitTimeout, "the window has no control " + Utf8(name));
    }
    throw DriverError(kExitFailure,
                      "unknown control " + Utf8(name) + " (want " + Utf8(known) + ")");
}

std::string ControlName(int id) {
    for (const NamedControl& control : Controls())
        if (control.id == id) return Utf8(control.name);
    return {};
}

void BringToForeground(HWND hwnd, const Deadline& deadline) {
    SetForegroundWindow(hwnd);
    // Windows may refuse a request for the foreground, so success is judged by which window is
    // really there, and the request is repeated after each pause.
    while (GetForegroundWindow() != hwnd) {
        if (!IsWindow(hwnd)) throw DriverError(kExitTimeout, "the window went away");
        if (deadline.Passed())
            throw DriverError(kExitTimeout, "timed out bringing the window to the foreground");
        deadline.Pause();
        SetForegroundWindow(hwnd);
    }
}

DWORD ProcessOf(HWND hwnd) {
    // Stays 0 if the window no longer exists.
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    return pid;
}

// A caption longer than 255 characters comes back cut to that length.
std::wstring CaptionOf(HWND hwnd) {
    wchar_t text[256];
    const int length = GetWindowTextW(hwnd, text, ARRAYSIZE(text));
    return {text, static_cast<std::size_t>(length > 0 ? length : 0)};
}
