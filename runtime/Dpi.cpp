// DPI queries with fallbacks: the per-window calls and the frame's scaling exist only from
// Windows 10 1607 on, the per-monitor query from Windows 8.1 on.

#include "runtime/Dpi.h"

#include <algorithm>

#include "runtime/SystemLibrary.h"

namespace {

// The effective DPI of the monitor the window stands on, through Windows 8.1's shcore; 0 where
// this Windows has no per-monitor DPI. A per-monitor aware window on Windows 8.1 must ask for
// it: the system DPI is the primary monitor's as it was when the user logged on, and the window
// may open on a monitor of another DPI, or on one whose scaling has changed since.
int MonitorDpi(HWND hwnd) noexcept {
    using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI, which our oldest headers leave out
    static const UniqueModule shcore = LoadSystemLibrary(L"shcore.dll");
    static const auto getDpiForMonitor =
        SystemFunction<GetDpiForMonitorFn>(shcore.get(), "GetDpiForMonitor");
    if (!getDpiForMonitor) return 0;
    UINT dpiX = 0, dpiY = 0;
    const HMONITOR monitor = MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST);
    if (FAILED(getDpiForMonitor(monitor, kEffectiveDpi, &dpiX, &dpiY))) return 0;
    return static_cast<int>(dpiY);
}

// The whole number of points nearest a font height in pixels at dpi. A height halfway between two,
// which only a stock font scaled linearly has, takes the smaller: rounding never makes it grow.
int PointsOfHeight(LONG pixels, int dpi) noexcept {
    const LONG points = (2 * pixels * 72 + dpi - 1) / (2 * dpi);
    return static_cast<int>(std::max<LONG>(points, 1));
}

}  // namespace

int SystemDpi() noexcept {
    using GetDpiForSystemFn = UINT(WINAPI*)();
    static const auto getDpiForSystem =
        SystemFunction<GetDpiForSystemFn>(L"user32.dll", "GetDpiForSystem");
    if (getDpiForSystem) return static_cast<int>(getDpiForSystem());
    const WindowDC screen{nullptr};
    return screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : USER_DEFAULT_SCREEN_DPI;
}

int DpiOfWindow(HWND hwnd) noexcept {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow =
        SystemFunction<GetDpiForWindowFn>(L"user32.dll", "GetDpiForWindow");
    if (getDpiForWindow) {
        if (const UINT dpi = getDpiForWindow(hwnd)) return static_cast<int>(dpi);
    } else if (const int dpi = MonitorDpi(hwnd)) {
        return dpi;
    }
    return SystemDpi();
}

void ScaleFrameWithDpi(HWND hwnd) noexcept {
    using EnableNonClientDpiScalingFn = BOOL(WINAPI*)(HWND);
    static const auto enableNonClientDpiScaling =
        SystemFunction<EnableNonClientDpiScalingFn>(L"user32.dll", "EnableNonClientDpiScaling");
    if (enableNonClientDpiScaling) enableNonClientDpiScaling(hwnd);
}

SIZE WindowSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle,
                         int dpi) noexcept {
    using AdjustForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi =
        SystemFunction<AdjustForDpiFn>(L"user32.dll", "AdjustWindowRectExForDpi");
    RECT r{0, 0, clientWidth, clientHeight};
    if (!adjustForDpi || !adjustForDpi(&r, style, FALSE, exStyle, static_cast<UINT>(dpi)))
        AdjustWindowRectEx(&r, style, FALSE, exStyle);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

LOGFONTW InterfaceFont(int dpi) noexcept {
    LOGFONTW font{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    // The stock font is made for the system DPI, and Windows makes it from a whole number of
    // points rounded to pixels there (8 pt: -11 at 96, -13 at 120), not by scaling its pixels: the
    // same points at the window's DPI give the font Windows itself makes there, so a window moved
    // to another monitor has the font of one opened on it.
    const LONG sign = font.lfHeight < 0 ? -1 : 1;
    font.lfHeight = sign * MulDiv(PointsOfHeight(sign * font.lfHeight, SystemDpi()), dpi, 72);
    return font;
}
