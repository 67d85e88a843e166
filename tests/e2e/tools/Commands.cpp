// The driver's subcommands, built from the window, message and input helpers.

#include "Commands.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cwchar>
#include <utility>

#include "Describe.h"
#include "DriverError.h"
#include "Json.h"
#include "Messages.h"
#include "SyntheticInput.h"
#include "TopLevelWindow.h"
#include "runtime/Win32Handles.h"

namespace {

std::string ClickAndReport(HWND hwnd, POINT point, const Options& options,
                           const Deadline& deadline) {
    BringToForeground(hwnd, deadline);
    ClickAt(point, options.doubleClick, deadline);
    return JsonLine({{"x", point.x}, {"y", point.y}});
}

POINT CentreOf(HWND control) {
    RECT rc{};
    if (!GetWindowRect(control, &rc)) throw Win32Error("GetWindowRect");
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

std::string Post(UINT msg, WPARAM wp, const Options& options) {
    const HWND hwnd = RequireWindow(options.title);
    if (!PostMessageW(hwnd, msg, wp, 0)) throw Win32Error("PostMessageW");
    return JsonLine({{"hwnd", HandleNumber(hwnd)}});
}

// WM_COMMAND as a button sends it to its parent when it is clicked.
WPARAM ClickedParam(HWND button) {
    return MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(button)), BN_CLICKED);
}

std::string RrGgBb(COLORREF color) {
    char text[7];
    std::snprintf(text, sizeof text, "%02X%02X%02X", GetRValue(color), GetGValue(color),
                  GetBValue(color));
    return text;
}

COLORREF ParseRrGgBb(const std::wstring& text) {
    if (text.size() != 6 || text.find_first_not_of(L"0123456789abcdefABCDEF") != std::wstring::npos)
        throw DriverError(kExitFailure, "colour must be six hex digits RRGGBB, not " + Utf8(text));
    const unsigned long value = std::wcstoul(text.c_str(), nullptr, 16);
    return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

}  // namespace

long ParseInteger(const std::wstring& text, long low, long high, const char* what) {
    wchar_t* end = nullptr;
    errno = 0;
    const long value = std::wcstol(text.c_str(), &end, 10);
    if (text.empty() || errno != 0 || *end != L'\0' || value < low || value > high)
        throw DriverError(kExitFailure, std::string{what} + " must be a whole number from " +
                                            std::to_string(low) + " to " + std::to_string(high) +
                                            ", not " + Utf8(text));
    return value;
}

namespace {

// The screen point that a command's two arguments give.
POINT PointOf(const Options& options) {
    return POINT{ParseInteger(options.args[0], -32768, 32767, "X"),
                 ParseInteger(options.args[1], -32768, 32767, "Y")};
}

}  // namespace

std::string WaitWindowCommand(const Options& options, const Deadline& deadline) {
    const HWND hwnd = WaitForWindow(options.title, options.program, deadline);
    return JsonLine({{"hwnd", HandleNumber(hwnd)},
                     {"pid", ProcessOf(hwnd)},
                     {"caption", JsonText(CaptionOf(hwnd))}});
}

std::string DescribeCommand(const Options& options, const Deadline& deadline) {
    return DescribeWindow(RequireWindow(options.title), deadline);
}

std::string ClickCommand(const Options& options, const Deadline& deadline) {
    const HWND hwnd = RequireWindow(options.title);
    return ClickAndReport(hwnd, CentreOf(RequireControl(hwnd, options.args[0])), options, deadline);
}

std::string ClickAtCommand(const Options& options, const Deadline& deadline) {
    return ClickAndReport(RequireWindow(options.title), PointOf(options), options, deadline);
}

std::string PointAtCommand(const Options& options, const Deadline& deadline) {
    const POINT point = PointOf(options);
    MoveTo(point, deadline);
    return JsonLine({{"x", point.x}, {"y", point.y}});
}

std::string KeysCommand(const Options& options, const Deadline& deadline) {
    // Every name is checked before the first key goes out, so a typo sends nothing.
    std::vector<KeyChord> chords;
    for (const std::wstring& name : options.args) chords.push_back(ParseKeyChord(name));
    BringToForeground(RequireWindow(options.title), deadline);
    for (const KeyChord& chord : chords) PressChord(chord, options.repeat);
    return JsonLine({{"keys", chords.size()}});
}

std::string BurstCommand(const Options& options, const Deadline& deadline) {
    // Every step is read before the first goes out, so a typo sends nothing.
    const HWND hwnd = RequireWindow(options.title);
    std::vector<InputStep> steps;
    for (const std::wstring& step : options.args) {
        constexpr std::wstring_view kClick = L"click:";
        if (step.compare(0, kClick.size(), kClick) == 0)
            steps.push_back(
                InputStep{true, CentreOf(RequireControl(hwnd, step.substr(kClick.size()))), {}});
        else
            steps.push_back(InputStep{false, {}, ParseKeyChord(step)});
    }
    BringToForeground(hwnd, deadline);
    SendBurst(steps);
    return JsonLine({{"steps", steps.size()}});
}

std::string WaitIdleCommand(const Options& options, const Deadline& deadline) {
    // A window's thread takes WM_PAINT only once no sent, posted or input message is left for
    // it, so a repaint asked for now has been done once everything queued before it was handled.
    const HWND hwnd = RequireWindow(options.title);
    if (!RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE)) throw Win32Error("RedrawWindow");
    while (GetUpdateRect(hwnd, nullptr, FALSE)) {
        if (!IsWindow(hwnd)) throw DriverError(kExitTimeout, "the window went away");
        if (deadline.Passed())
            throw DriverError(kExitTimeout, "timed out: the window did not repaint");
        deadline.Pause(10);
    }
    if (!IsWindow(hwnd)) throw DriverError(kExitTimeout, "the window went away");
    return JsonLine({{"idle", true}});
}

std::string WaitGoneCommand(const Options& options, const Deadline& deadline) {
    // A process that was killed keeps its windows until the server has cleaned up after it.
    while (FindVisibleWindow(options.title)) {
        if (deadline.Passed()) throw DriverError(kExitTimeout, "timed out: the window stays");
        deadline.Pause();
    }
    return JsonLine({{"gone", true}});
}

std::string HoldDesktopCommand(const Options&, const Deadline&) {
    // A program that uses the desktop keeps it: Wine closes a desktop that none has used for a
    // few seconds, and its next one has the pointer back in the middle. Windows' never closes.
    if (!GetDesktopWindow()) throw Win32Error("GetDesktopWindow");
    for (;;) Sleep(INFINITE);
}

std::string ReactivateCommand(const Options& options, const Deadline& deadline) {
    // Another window of ours takes the activation for a moment, as a user's click elsewhere
    // would, and then the window is brought back.
    const HWND hwnd = RequireWindow(options.title);
    const UniqueWindow other{CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"gromel-driver",
                                             WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 80, 40,
                                             nullptr, nullptr, GetModuleHandleW(nullptr), nullptr)};
    if (!other) throw Win32Error("CreateWindowExW");
    BringToForeground(other.get(), deadline);
    BringToForeground(hwnd, deadline);
    return JsonLine({{"hwnd", HandleNumber(hwnd)}});
}

std::string CloseCommand(const Options& options, const Deadline&) {
    return Post(WM_CLOSE, 0, options);
}

std::string SysCloseCommand(const Options& options, const Deadline&) {
    return Post(WM_SYSCOMMAND, SC_CLOSE, options);
}

std::string PostCommand(const Options& options, const Deadline&) {
    // Every step is read before the first goes out, so a typo posts nothing.
    const HWND hwnd = RequireWindow(options.title);
    struct Posted {
        UINT msg;
        WPARAM wp;
        LPARAM lp;
    };
    std::vector<Posted> steps;
    for (const std::wstring& step : options.args) {
        constexpr std::wstring_view kClick = L"click:";
        if (step == L"close") {
            steps.push_back(Posted{WM_CLOSE, 0, 0});
        } else if (step.compare(0, kClick.size(), kClick) == 0) {
            const HWND button = RequireControl(hwnd, step.substr(kClick.size()));
            steps.push_back(
                Posted{WM_COMMAND, ClickedParam(button), reinterpret_cast<LPARAM>(button)});
        } else {
            throw DriverError(kExitFailure, "a step is click:NAME or close, not " + Utf8(step));
        }
    }
    for (const Posted& step : steps)
        if (!PostMessageW(hwnd, step.msg, step.wp, step.lp)) throw Win32Error("PostMessageW");
    return JsonLine({{"posted", steps.size()}});
}

namespace {

struct SentClick {
    HWND hwnd;
    WPARAM wp;
    LPARAM lp;
    const Deadline* deadline;
    bool answered;
};

DWORD WINAPI SendClick(void* param) {
    auto& click = *static_cast<SentClick*>(param);
    // Not SMTO_ABORTIFHUNG: the window's thread is meant to be busy with the first click.
    DWORD_PTR ignored = 0;
    click.answered = SendMessageTimeoutW(click.hwnd, WM_COMMAND, click.wp, click.lp, SMTO_NORMAL,
                                         click.deadline->RemainingMs(), &ignored) != 0;
    return 0;
}

}  // namespace

std::string SendClickCommand(const Options& options, const Deadline& deadline) {
    // Each click from its own thread, all at once: the window's thread takes one, and the others
    // wait and reach it while that click is still being handled.
    const HWND hwnd = RequireWindow(options.title);
    const HWND button = RequireControl(hwnd, options.args[0]);
    std::vector<SentClick> clicks(
        static_cast<std::size_t>(options.repeat),
        SentClick{hwnd, ClickedParam(button), reinterpret_cast<LPARAM>(button), &deadline, false});
    std::vector<UniqueHandle> senders;
    DWORD startError = 0;
    for (SentClick& click : clicks) {
        UniqueHandle sender{CreateThread(nullptr, 0, SendClick, &click, 0, nullptr)};
        if (!sender) {
            startError = GetLastError();
            break;
        }
        senders.push_back(std::move(sender));
    }
    // The senders use the clicks until they end, and each gives up at the deadline.
    for (const UniqueHandle& sender : senders) WaitForSingleObject(sender.get(), INFINITE);
    if (startError) throw Win32Error("CreateThread", startError);
    std::int64_t answered = 0;
    for (const SentClick& click : clicks) answered += click.answered ? 1 : 0;
    // A click that came too late for the window to take it would show nothing.
    if (answered != options.repeat)
        throw DriverError(kExitFailure, "the window took " + std::to_string(answered) + " of " +
                                            std::to_string(options.repeat) + " clicks");
    return JsonLine({{"answered", answered}});
}

std::string EndSessionCommand(const Options& options, const Deadline& deadline) {
    const HWND hwnd = RequireWindow(options.title);
    const auto logoff = static_cast<LPARAM>(ENDSESSION_LOGOFF);
    LRESULT query = 0;
    if (!TrySend(hwnd, WM_QUERYENDSESSION, 0, logoff, deadline, query))
        ThrowSendFailure(WM_QUERYENDSESSION, GetLastError(), deadline);
    Json json{{"queryEndSession", query}, {"endSessionSent", query != 0}, {"endSession", nullptr}};
    if (!query) return JsonLine(json);

    // Cancelled: another program refused, so the session goes on.
    const WPARAM ending = options.cancelled ? FALSE : TRUE;
    LRESULT end = 0;
    if (TrySend(hwnd, WM_ENDSESSION, ending, logoff, deadline, end)) {
        json["endSession"] = end;
        return JsonLine(json);
    }
    const DWORD error = GetLastError();
    // A program may end while it handles WM_ENDSESSION; then there is no result to give.
    if (!IsWindow(hwnd)) return JsonLine(json);
    ThrowSendFailure(WM_ENDSESSION, error, deadline);
}

std::string SysColorCommand(const Options& options, const Deadline&) {
    const int index = static_cast<int>(ParseInteger(options.args[0], 0, COLOR_MENUBAR, "INDEX"));
    if (options.args.size() > 1) {
        const COLORREF color = ParseRrGgBb(options.args[1]);
        if (!SetSysColors(1, &index, &color)) throw Win32Error("SetSysColors");
    }
    return RrGgBb(GetSysColor(index));
}
