// startup-watcher: timestamps when the benchmarked programs' windows appear, then closes them.
//
// usage: startup-watcher --windows N CAPTION...
// Started before the programs and left running. For each top-level window whose caption is one
// of CAPTIONs it prints one JSON line of QueryPerformanceCounter readings, then posts WM_CLOSE:
//   created       the window exists: EVENT_OBJECT_CREATE, which reaches us within microseconds
//   hidden        the start of the last poll that still found it hidden
//   shown         the end of the first poll that found it visible; it became visible in between
//   ready         its thread has come back to its message loop and answered WM_NULL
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

class Watcher {
public:
    Watcher(std::vector<std::wstring> captions, int windows)
        : captions_(std::move(captions)), remaining_(windows) {}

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
        std::printf(
            "{\"event\":\"window\",\"target\":%d,\"pid\":%lu,\"created\":%lld,"
            "\"hidden\":%lld,\"shown\":%lld,\"ready\":%lld}\n",
            target, static_cast<unsigned long>(pid), created, shown.hidden, shown.shown, ready);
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
};

int Usage() {
    std::fputs("usage: startup-watcher --windows N CAPTION...\n", stderr);
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4 || std::wcscmp(argv[1], L"--windows") != 0) return Usage();
    const int windows = static_cast<int>(std::wcstol(argv[2], nullptr, 10));
    if (windows < 1) return Usage();
    Watcher watcher{std::vector<std::wstring>(argv + 3, argv + argc), windows};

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
