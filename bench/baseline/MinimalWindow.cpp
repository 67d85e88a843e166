// The startup baselines: the least a program does to put the launcher's window on the screen.
//
// Built twice. minimal-window.exe registers a class, opens a captioned window of the launcher's
// size and style and runs a message loop. floor.exe does the one thing more that the launcher
// must do before its window shows: the 500-frame explode effect, with bare calls (the screen's
// DC, a solid brush of the window's colour, Rectangle) and no checks.

#include <windows.h>

#include <cmath>

#include "launcher/Form1Description.h"
#include "runtime/FormWindowStyle.h"

namespace {

constexpr wchar_t kClassName[] = L"GromelBenchWindow";
#ifdef GROMEL_BENCH_EXPLODE
constexpr wchar_t kCaption[] = L"GROMEL BENCH: FLOOR";
#else
constexpr wchar_t kCaption[] = L"GROMEL BENCH: MINIMAL WINDOW";
#endif

// Not noexcept: that would make the compiler call std::terminate, which links libstdc++'s
// terminate handler and its demangler, some 100 KB that no minimal program carries.
LRESULT CALLBACK MinimalProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

#ifdef GROMEL_BENCH_EXPLODE
// The frames grow from the window's centre to its outline, as the launcher's do.
void Explode(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    const double width = r.right - r.left, height = r.bottom - r.top;
    const HDC screen = GetDC(nullptr);
    const HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_BTNTEXT));
    const HGDIOBJ old = SelectObject(screen, brush);
    for (int i = 1; i <= 500; ++i) {
        const double q = i / 500.0;
        const double cx = std::nearbyint(q * width), cy = std::nearbyint(q * height);
        const auto x = static_cast<int>(std::nearbyint(r.left + (width - cx) / 2));
        const auto y = static_cast<int>(std::nearbyint(r.top + (height - cy) / 2));
        Rectangle(screen, x, y, x + static_cast<int>(cx), y + static_cast<int>(cy));
    }
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    DeleteObject(brush);
}
#endif

}  // namespace

int WINAPI wWinMain(HINSTANCE hinst, HINSTANCE, PWSTR, int show) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = MinimalProc;
    wc.hInstance = hinst;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system brush: the window paints its background and the system frees nothing of ours.
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kClassName;
    if (!RegisterClassExW(&wc)) return 1;

    // The launcher's style and client size, at the 96 DPI the benchmarks run at: the display then
    // spends the same on both windows, in time and in memory, and what differs is the programs'
    // own work.
    RECT outer{0, 0, TwipsToPixels(kForm1.clientWidth, kDefaultDpi),
               TwipsToPixels(kForm1.clientHeight, kDefaultDpi)};
    AdjustWindowRectEx(&outer, kFormStyle, FALSE, kFormExStyle);
    // Destroyed by WM_CLOSE; the message loop ends with it.
    const HWND hwnd = CreateWindowExW(kFormExStyle, kClassName, kCaption, kFormStyle, CW_USEDEFAULT,
                                      CW_USEDEFAULT, outer.right - outer.left,
                                      outer.bottom - outer.top, nullptr, nullptr, hinst, nullptr);
    if (!hwnd) return 1;
#ifdef GROMEL_BENCH_EXPLODE
    Explode(hwnd);
#endif
    ShowWindow(hwnd, show);
    UpdateWindow(hwnd);

    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
