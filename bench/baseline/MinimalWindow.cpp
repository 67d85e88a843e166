// The startup baseline: the least a program does to put a captioned window on the screen.

#include <windows.h>

#include "launcher/Form1Description.h"
#include "runtime/FormWindowStyle.h"

namespace {

constexpr wchar_t kClassName[] = L"GromelBenchMinimalWindow";
constexpr wchar_t kCaption[] = L"GROMEL BENCH: MINIMAL WINDOW";

// Not noexcept: that would make the compiler call std::terminate, which links libstdc++'s
// terminate handler and its demangler, some 100 KB that no minimal program carries.
LRESULT CALLBACK MinimalProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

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
    ShowWindow(hwnd, show);
    UpdateWindow(hwnd);

    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
