// The window's small and large icons at its DPI, given with WM_SETICON.

#include "runtime/FormIcons.h"

#include <utility>

#include "runtime/Dpi.h"
#include "runtime/FormState.h"
#include "runtime/SystemLibrary.h"

namespace {

struct IconSizes {
    int smallIcon;
    int largeIcon;
};

// The sizes Windows gives a window's small and large icons at dpi: from Windows 10 1607 on, its
// own for that DPI; before, the system DPI's scaled to it, small icons rounded down to even as
// Windows rounds them at every DPI.
IconSizes IconSizesAtDpi(int dpi) noexcept {
    using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);
    static const auto getSystemMetricsForDpi =
        SystemFunction<GetSystemMetricsForDpiFn>(L"user32.dll", "GetSystemMetricsForDpi");
    if (getSystemMetricsForDpi) {
        const auto forDpi = static_cast<UINT>(dpi);
        return {getSystemMetricsForDpi(SM_CXSMICON, forDpi),
                getSystemMetricsForDpi(SM_CXICON, forDpi)};
    }
    const int systemDpi = SystemDpi();
    return {MulDiv(GetSystemMetrics(SM_CXSMICON), dpi, systemDpi) & ~1,
            MulDiv(GetSystemMetrics(SM_CXICON), dpi, systemDpi)};
}

UniqueIcon LoadIconFrame(HINSTANCE hinst, WORD iconId, int size) noexcept {
    // Only the frame of that size is read and decoded.
    return UniqueIcon{
        static_cast<HICON>(LoadImageW(hinst, MAKEINTRESOURCEW(iconId), IMAGE_ICON, size, size, 0))};
}

// Gives the window the icon in place of the one it holds, which then goes; where there is none,
// the window keeps its own.
void Replace(HWND hwnd, WPARAM kind, UniqueIcon& held, UniqueIcon icon) noexcept {
    if (!icon) return;
    SendMessageW(hwnd, WM_SETICON, kind, reinterpret_cast<LPARAM>(icon.get()));
    held = std::move(icon);
}

}  // namespace

WindowIcons LoadWindowIcons(HINSTANCE hinst, WORD iconId, int dpi) noexcept {
    const IconSizes sizes = IconSizesAtDpi(dpi);
    return WindowIcons{dpi, LoadIconFrame(hinst, iconId, sizes.smallIcon),
                       LoadIconFrame(hinst, iconId, sizes.largeIcon)};
}

void GiveWindowIcons(FormState& form) noexcept {
    WindowIcons icons = form.icons.dpi == form.dpi
                            ? std::move(form.icons)
                            : LoadWindowIcons(form.hinst, form.description->iconId, form.dpi);
    const HWND hwnd = form.window.get();
    Replace(hwnd, ICON_SMALL, form.icons.smallIcon, std::move(icons.smallIcon));
    Replace(hwnd, ICON_BIG, form.icons.largeIcon, std::move(icons.largeIcon));
    form.icons.dpi = form.dpi;
}
