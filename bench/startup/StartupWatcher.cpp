// startup-watcher: timestamps when the benchmarked programs' windows appear, then closes them.
//
// usage: startup-watcher --windows N [--tooltips CAPTION] CAPTION...
// Started before the programs and left running. For each top-level window whose caption is one
// of CAPTIONs it prints one JSON line of QueryPerformanceCounter readings, then posts WM_CLOSE:
//   created       the window exists: EVENT_OBJECT_CREATE, which reaches us within microseconds
//   hidden        the start of the last poll that still found it hidden
//   shown         the end of the first poll that found it visible; it became visible in between
//   ready         its thread has come back to its message loop and answered WM_NULL
//   moved         (--tooltips only) the pointer has been put on the window once it was ready
//   moveHandled   then a tooltip window of the program exists and a WM_NULL has been answered:
//                 the program has handled the first mouse move of its life
// The pointer rests in the screen's corner, off every window, except for that one move.
// Wine 8 raises no EVENT_OBJECT_SHOW, so visibility is polled, once a millisecond: one small
// server request each time, which leaves the program's own start alone.
// It ends after N windows. The first line, {"event":"started",...}, says the hook is in place and
// gives the counter's frequency and one reading, so the caller can check it shares our clock.

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

struct WinEventHookDeleter {
    void operator()(HWINEVENTHOOK h) const noexcept { UnhookWinEvent(h); }
};
using UniqueWinEventHook =
    std::unique_ptr<std::remove_pointer_t<HWINEVENTHOOK>, WinEventHookDeleter>;

// Posted by the hook to our own thread: wParam is the window, lParam the counter's low 32 bits.
constexpr UINT kWindowCreated = WM_APP + 1;
constexpr UINT kReadyTimeoutMs = 30000;
constexpr ULONGLONG kShowTimeoutMs = 60000;
constexpr DWORD kToolTipTimeoutMs = 10000;
constexpr POINT kRestingPoint{0, 0};

LONGLONG Now() noexcept {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// The missing high bits are the present's: right while the event is under 2^32 ticks old
// (seven minutes at Wine's 10 MHz); an event waits here for seconds at most.
LONGLONG Widen(DWORD low, LONGLONG now) noexcept {
    const DWORD age = static_cast<DWORD>(now) - low;
    return now - static_cast<LONGLONG>(age);
}

// Runs inside GetMessageW, on our thread. It only takes the time: the work is done in the loop,
// where it cannot run into another event.
void CALLBACK OnWinEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG idObject, LONG idChild, DWORD,
                         DWORD) noexcept {
    const DWORD low = static_cast<DWORD>(Now());
    if (event != EVENT_OBJECT_CREATE || idObject != OBJID_WINDOW || idChild != CHILDID_SELF ||
        !hwnd)
        return;
    PostThreadMessageW(GetCurrentThreadId(), kWindowCreated, reinterpret_cast<WPARAM>(hwnd),
                       static_cast<LPARAM>(low));
}

struct Shown {
    LONGLONG hidden;  // -1: the window went away before it was shown
    LONGLONG shown;
};

Shown WaitUntilVisible(HWND hwnd) noexcept {
    const ULONGLONG deadline = GetTickCount64() + kShowTimeoutMs;
    LONGLONG hidden = Now();
    for (;;) {
        const LONGLONG before = Now();
        const bool visible = IsWindowVisible(hwnd) != FALSE;
        const LONGLONG after = Now();
        if (visible) return Shown{hidden, after};
        if (!IsWindow(hwnd) || GetTickCount64() > deadline) return Shown{-1, -1};
        hidden = before;
        Sleep(1);
    }
}

bool IsToolTipOf(HWND hwnd, DWORD pid) noexcept {
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    wchar_t name[32]{};
    GetClassNameW(hwnd, name, static_cast<int>(std::size(name)));
    return owner == pid && std::wcscmp(name, L"tooltips_class32") == 0;
}

// Waits, still taking the hook's messages, for the program's tooltip window to be created.
bool WaitForToolTip(DWORD pid) noexcept {
    const ULONGLONG deadline = GetTickCount64() + kToolTipTimeoutMs;
    for (;;) {
        MSG msg{};
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!msg.hwnd && msg.message == kWindowCreated) {
                if (IsToolTipOf(reinterpret_cast<HWND>(msg.wParam), pid)) return true;
            } else {
                DispatchMessageW(&msg);
            }
        }
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now),
                                  QS_ALLINPUT);
    }
}

struct FirstMove {
    LONGLONG moved = -1;
    LONGLONG handled = -1;
};

// Puts the pointer on the window, as a user reaching for it would, and times until the program
// has handled that move; then rests the pointer again.
FirstMove TimeFirstMove(HWND hwnd, DWORD pid) noexcept {
    RECT r{};
    GetWindowRect(hwnd, &r);
    FirstMove move;
    if (!SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2)) return move;
    move.moved = Now();
    DWORD_PTR answer = 0;
    if (WaitForToolTip(pid) &&
        SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_NORMAL, kReadyTimeoutMs, &answer))
        move.handled = Now();
    SetCursorPos(kRestingPoint.x, kRestingPoint.y);
    return move;
}

class Watcher {
public:
    Watcher(std::vector<std::wstring> captions, int windows, int toolTipsTarget)
        : captions_(std::move(captions)), remaining_(windows), toolTipsTarget_(toolTipsTarget) {}

    bool Done() const noexcept { return remaining_ <= 0; }

    void OnCreated(HWND hwnd, DWORD createdLow) {
        const LONGLONG created = Widen(createdLow, Now());
        const int target = TargetOf(hwnd);
        if (target < 0) return;
        const Shown shown = WaitUntilVisible(hwnd);
        LONGLONG ready = -1;
        if (shown.shown >= 0) {
            // Answered only from a message wait: once the program has painted and gone idle.
            DWORD_PTR answer = 0;
            if (SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_NORMAL, kReadyTimeoutMs, &answer))
                ready = Now();
        }
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        FirstMove move;
        if (ready >= 0 && target == toolTipsTarget_) move = TimeFirstMove(hwnd, pid);
        std::printf(
            "{\"event\":\"window\",\"target\":%d,\"pid\":%lu,\"created\":%lld,"
            "\"hidden\":%lld,\"shown\":%lld,\"ready\":%lld,\"moved\":%lld,"
            "\"moveHandled\":%lld}\n",
            target, static_cast<unsigned long>(pid), created, shown.hidden, shown.shown, ready,
            move.moved, move.handled);
        std::fflush(stdout);
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
        --remaining_;
    }

private:
    int TargetOf(HWND hwnd) const {
        if (GetAncestor(hwnd, GA_PARENT) != GetDesktopWindow()) return -1;
        // Another process's caption is read from the system's copy, without a message.
        wchar_t text[256];
        const int length = GetWindowTextW(hwnd, text, static_cast<int>(std::size(text)));
        if (length <= 0) return -1;
        for (std::size_t i = 0; i < captions_.size(); ++i) {
            if (captions_[i] == std::wstring_view{text, static_cast<std::size_t>(length)})
                return static_cast<int>(i);
        }
        return -1;
    }

    std::vector<std::wstring> captions_;
    int remaining_;
    int toolTipsTarget_;
};

int Usage() {
    std::fputs("usage: startup-watcher --windows N [--tooltips CAPTION] CAPTION...\n", stderr);
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4 || std::wcscmp(argv[1], L"--windows") != 0) return Usage();
    const int windows = static_cast<int>(std::wcstol(argv[2], nullptr, 10));
    if (windows < 1) return Usage();
    int first = 3;
    const wchar_t* toolTips = nullptr;
    if (std::wcscmp(argv[first], L"--tooltips") == 0) {
        if (argc < first + 3) return Usage();
        toolTips = argv[first + 1];
        first += 2;
    }
    std::vector<std::wstring> captions(argv + first, argv + argc);
    int toolTipsTarget = -1;
    // The first of that caption, as a window is known by: builds of one program share it.
    for (std::size_t i = 0; toolTips && toolTipsTarget < 0 && i < captions.size(); ++i) {
        if (captions[i] == toolTips) toolTipsTarget = static_cast<int>(i);
    }
    if (toolTips && toolTipsTarget < 0) return Usage();
    Watcher watcher{std::move(captions), windows, toolTipsTarget};
    SetCursorPos(kRestingPoint.x, kRestingPoint.y);

    // Out of context: the events come to us as messages and the programs load nothing of ours.
    const UniqueWinEventHook hook{SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_CREATE, nullptr,
                                                  OnWinEvent, 0, 0,
                                                  WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS)};
    if (!hook) {
        std::fprintf(stderr, "SetWinEventHook failed: %lu\n", GetLastError());
        return 1;
    }
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    std::printf("{\"event\":\"started\",\"frequency\":%lld,\"now\":%lld}\n", frequency.QuadPart,
                Now());
    std::fflush(stdout);

    MSG msg{};
    while (!watcher.Done() && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!msg.hwnd && msg.message == kWindowCreated)
            watcher.OnCreated(reinterpret_cast<HWND>(msg.wParam), static_cast<DWORD>(msg.lParam));
        else
            DispatchMessageW(&msg);
    }
    return 0;
}
