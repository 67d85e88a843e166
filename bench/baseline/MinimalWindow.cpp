// The startup baselines: the least a program does to put the launcher's window on the screen.
//
// Built three times. minimal-window.exe registers a class, opens a captioned window of the
// launcher's size and style and runs a message loop. explode-only.exe also draws the 500-frame
// explode effect before it shows the window, with bare calls (the screen's DC, a solid brush of
// the window's colour, Rectangle) and no checks. floor.exe, the floor, also makes the four
// controls the launcher's window must hold when it shows, before the effect: three plain push
// buttons with their captions and the read-only text field, at the layout's places, in the
// interface font. It leaves out the launcher's pictures (the background and the buttons' icons)
// on purpose: what they cost is the launcher's own work.

#include <windows.h>

#include <cmath>

#include "launcher/core/Form1Description.h"
#include "runtime/FormWindowStyle.h"

namespace {

constexpr wchar_t kClassName[] = L"GromelBenchWindow";
#if defined(GROMEL_BENCH_CONTROLS)
constexpr wchar_t kCaption[] = L"GROMEL BENCH: FLOOR";
#elif defined(GROMEL_BENCH_EXPLODE)
constexpr wchar_t kCaption[] = L"GROMEL BENCH: EXPLODE ONLY";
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

#ifdef GROMEL_BENCH_CONTROLS
// The launcher's controls in the order it makes them, the order of its tab keys, with the text
// they open with and the default interface font, made once and kept until the program ends.
void CreateControls(HWND hwnd, HINSTANCE hinst) {
    LOGFONTW logFont{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof logFont, &logFont);
    const HFONT font = CreateFontIndirectW(&logFont);
    for (std::size_t i = 0; i < kForm1.controlCount; ++i) {
        const ControlDescription& d = kForm1.controls[i];
        const bool button = d.kind == ControlKind::PictureButton;
        const PixelRect r = ToPixels(d.place, kDefaultDpi);
        const HWND control =
            CreateWindowExW(button ? 0 : WS_EX_CLIENTEDGE, button ? L"BUTTON" : L"EDIT", d.text,
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                                (button ? BS_PUSHBUTTON : ES_READONLY | ES_AUTOHSCROLL | ES_LEFT),
                            r.left, r.top, r.Width(), r.Height(), hwnd,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(d.id)), hinst, nullptr);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
}
#endif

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
#ifdef GROMEL_BENCH_CONTROLS
    CreateControls(hwnd, hinst);
#endif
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
