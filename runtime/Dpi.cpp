// DPI queries with fallbacks: the per-monitor calls exist only from Windows 10 on.

#include "runtime/Dpi.h"

namespace {

template <class Function>
Function User32Function(const char* name) noexcept {
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    const FARPROC proc = user32 ? GetProcAddress(user32, name) : nullptr;
    // Through a plain function pointer type, which GCC accepts as a cast to any other.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(proc));
}

int SystemDpi() noexcept {
    WindowDC screen{nullptr};
    return screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : USER_DEFAULT_SCREEN_DPI;
}

}  // namespace

int DpiOfWindow(HWND hwnd) noexcept {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
    if (getDpiForWindow) {
        if (const UINT dpi = getDpiForWindow(hwnd)) return static_cast<int>(dpi);
    }
    return SystemDpi();
}

SIZE WindowSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle,
                         int dpi) noexcept {
    using AdjustForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = User32Function<AdjustForDpiFn>("AdjustWindowRectExForDpi");
    RECT r{0, 0, clientWidth, clientHeight};
    if (!adjustForDpi || !adjustForDpi(&r, style, FALSE, exStyle, static_cast<UINT>(dpi)))
        AdjustWindowRectEx(&r, style, FALSE, exStyle);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

UniqueFont CreateInterfaceFont(int dpi) noexcept {
    LOGFONTW font{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    // The stock font is made for the system DPI; the window may stand on another monitor.
    font.lfHeight = MulDiv(font.lfHeight, dpi, SystemDpi());
    return UniqueFont{CreateFontIndirectW(&font)};
}
