// effect-bench: the launcher's implode effect against the bare Rectangle calls that it consists of.
//
// usage: effect-bench [--pairs N] [--warmup N]
// Opens a window of the launcher's size where the launcher puts it, then times, in pairs that
// alternate which of the two goes first:
//   effect  ImplodeEffect(window, 500), the launcher's own code
//   floor   the same 500 rectangles, drawn with Rectangle on a screen DC that was set up
//           beforehand with the same brush selected: the drawing alone
// Drawing calls return before the display has drawn: Wine queues them for the X server. So each
// is timed twice from the same start: until the calls have returned, and until the display has
// drawn everything (reading a pixel of the screen waits for that). Before each start the display
// is left to finish, so no drawing is paid for by the next measurement.
// Prints one JSON object: the counter's frequency, the window, and the lists of times in ticks.

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <vector>

#include "effects/core/ExplodeFrames.h"
#include "effects/modExplode.h"
#include "launcher/core/Form1Description.h"
#include "runtime/Dpi.h"
#include "runtime/FormWindowStyle.h"
#include "runtime/SystemColors.h"
#include "runtime/Win32Handles.h"
#include "runtime/core/RunTimeError.h"

namespace {

constexpr wchar_t kClassName[] = L"GromelBenchEffectWindow";
constexpr wchar_t kCaption[] = L"GROMEL BENCH: EFFECT";

struct Options {
    int pairs = 400;
    int warmup = 10;
};

LONGLONG Now() noexcept {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// A read is answered only once every drawing call before it on the connection has been carried out.
void Settle(HDC screen) noexcept {
    GdiFlush();
    GetPixel(screen, 0, 0);
}

void PumpMessages() noexcept {
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// A window the size of the launcher's, centred on the work area as the launcher centres its own.
UniqueWindow CreateEffectWindow(HINSTANCE hinst) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = hinst;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kClassName;
    if (!RegisterClassExW(&wc)) return nullptr;
    UniqueWindow window{CreateWindowExW(kFormExStyle, kClassName, kCaption, kFormStyle,
                                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                        nullptr, nullptr, hinst, nullptr)};
    if (!window) return nullptr;
    const int dpi = DpiOfWindow(window.get());
    const SIZE size =
        WindowSizeForClient(TwipsToPixels(kForm1.clientWidth, dpi),
                            TwipsToPixels(kForm1.clientHeight, dpi), kFormStyle, kFormExStyle, dpi);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    SetWindowPos(window.get(), nullptr, work.left + (work.right - work.left - size.cx) / 2,
                 work.top + (work.bottom - work.top - size.cy) / 2, size.cx, size.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // The launcher implodes while its window is on the screen.
    ShowWindow(window.get(), SW_SHOWNORMAL);
    UpdateWindow(window.get());
    return window;
}

// The effect's rectangles in the order it draws them, worked out before any timing.
std::vector<RECT> ImplodeRectangles(HWND hwnd) {
    RECT outline{};
    GetWindowRect(hwnd, &outline);
    std::vector<RECT> rects;
    ForEachEffectFrame(WindowRect{outline.left, outline.top, outline.right, outline.bottom},
                       kEffectSteps, EffectOrder::Shrinking, [&](const EffectFrame& f) {
                           rects.push_back(RECT{f.left, f.top, f.right, f.bottom});
                       });
    return rects;
}

struct Timing {
    LONGLONG calls;  // until the last call returned
    LONGLONG drawn;  // until the display had drawn it all
};

struct Series {
    std::vector<LONGLONG> calls;
    std::vector<LONGLONG> drawn;
    void Add(const Timing& t) {
        calls.push_back(t.calls);
        drawn.push_back(t.drawn);
    }
};

// Times draw() on an idle display; screen is only read, to learn when the drawing is done.
template <class Draw>
Timing TimeDrawing(HDC screen, Draw&& draw) {
    Settle(screen);
    const LONGLONG start = Now();
    draw();
    const LONGLONG returned = Now();
    Settle(screen);
    return Timing{returned - start, Now() - start};
}

void PrintTicks(const char* name, const std::vector<LONGLONG>& ticks) {
    std::printf(",\"%s\":[", name);
    for (std::size_t i = 0; i < ticks.size(); ++i) std::printf(i ? ",%lld" : "%lld", ticks[i]);
    std::printf("]");
}

int Run(HINSTANCE hinst, const Options& options) {
    const UniqueWindow window = CreateEffectWindow(hinst);
    if (!window) {
        std::fprintf(stderr, "the window could not be created: %lu\n", GetLastError());
        return 1;
    }
    PumpMessages();
    const EffectWindow effectWindow{window.get(), kForm1.backColor};
    const std::vector<RECT> rects = ImplodeRectangles(window.get());

    // Declared before the DC, so the DC goes back before the brush is freed, as in the effect.
    UniqueBrush brush;
    const WindowDC screen{nullptr};
    if (!screen.get()) {
        std::fprintf(stderr, "GetDC failed\n");
        return 1;
    }
    brush.reset(CreateSolidBrush(ResolveColor(kForm1.backColor)));
    const SelectGuard keep{screen.get(), brush.get()};

    const auto effect = [&] { ImplodeEffect(effectWindow, kEffectSteps); };
    const auto bare = [&] {
        for (const RECT& r : rects) Rectangle(screen.get(), r.left, r.top, r.right, r.bottom);
    };
    Series effectTimes;
    Series floorTimes;
    // The cost of the read that ends each "drawn" time, on an idle display.
    std::vector<LONGLONG> settleTimes;
    for (int pair = 0; pair < options.warmup + options.pairs; ++pair) {
        Timing effectTiming{};
        Timing floorTiming{};
        if (pair % 2 == 0) {
            effectTiming = TimeDrawing(screen.get(), effect);
            PumpMessages();
            floorTiming = TimeDrawing(screen.get(), bare);
        } else {
            floorTiming = TimeDrawing(screen.get(), bare);
            PumpMessages();
            effectTiming = TimeDrawing(screen.get(), effect);
        }
        const Timing settle = TimeDrawing(screen.get(), [] {});
        PumpMessages();
        if (pair < options.warmup) continue;
        effectTimes.Add(effectTiming);
        floorTimes.Add(floorTiming);
        settleTimes.push_back(settle.drawn);
    }

    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    RECT outline{};
    GetWindowRect(window.get(), &outline);
    std::printf("{\"frequency\":%lld,\"frames\":%d,\"window\":[%ld,%ld,%ld,%ld]",
                frequency.QuadPart, static_cast<int>(kEffectSteps), outline.left, outline.top,
                outline.right, outline.bottom);
    PrintTicks("effect_calls", effectTimes.calls);
    PrintTicks("effect_drawn", effectTimes.drawn);
    PrintTicks("floor_calls", floorTimes.calls);
    PrintTicks("floor_drawn", floorTimes.drawn);
    PrintTicks("settle", settleTimes);
    std::printf("}\n");
    std::fflush(stdout);
    return 0;
}

bool ParseOptions(int argc, wchar_t** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (hasValue && std::wcscmp(argv[i], L"--pairs") == 0) {
            options.pairs = static_cast<int>(std::wcstol(argv[++i], nullptr, 10));
        } else if (hasValue && std::wcscmp(argv[i], L"--warmup") == 0) {
            options.warmup = static_cast<int>(std::wcstol(argv[++i], nullptr, 10));
        } else {
            return false;
        }
    }
    return options.pairs > 0 && options.warmup >= 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fputs("usage: effect-bench [--pairs N] [--warmup N]\n", stderr);
        return 2;
    }
    try {
        return Run(GetModuleHandleW(nullptr), options);
    } catch (const RunTimeError& error) {
        std::fprintf(stderr, "%ls\n", error.What());
        return 1;
    }
}
