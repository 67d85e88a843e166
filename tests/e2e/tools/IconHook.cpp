// icon-hook: a hook DLL that the driver puts on the launcher's thread. Icon handles are drawn
// only inside the process that owns them under Wine, so the icons are drawn there, into memory
// that the driver shares.

#include <windows.h>

#include <cwchar>

#include "IconShare.h"
#include "runtime/Win32Handles.h"

namespace {

using UniqueView = UniqueOwner<void*, UnmapViewOfFile>;

// Fails with the system's code; the driver reports it.
bool DrawOn(HICON icon, LONG width, LONG height, COLORREF back, DWORD* pixels) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const UniqueBitmap bitmap{CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0)};
    const MemoryDC dc{nullptr};
    if (!bitmap || !dc.get()) return false;
    const SelectGuard keep{dc.get(), bitmap.get()};
    const UniqueBrush brush{CreateSolidBrush(back)};
    const RECT all{0, 0, width, height};
    if (!brush || !FillRect(dc.get(), &all, brush.get())) return false;
    if (!DrawIconEx(dc.get(), 0, 0, icon, width, height, 0, nullptr, DI_NORMAL)) return false;
    GdiFlush();
    const auto* from = static_cast<const DWORD*>(bits);
    for (LONG i = 0; i < width * height; ++i) pixels[i] = from[i] & 0x00FFFFFF;
    return true;
}

// The icon at its own size: its colour bitmap's, or half its mask's for a monochrome icon.
bool Draw(HICON icon, DrawnIcon& out) {
    out.width = out.height = 0;
    if (!icon) return true;
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return false;
    const UniqueBitmap mask{info.hbmMask};
    const UniqueBitmap color{info.hbmColor};
    BITMAP bm{};
    if (!GetObjectW(color ? color.get() : mask.get(), sizeof bm, &bm)) return false;
    const LONG height = color ? bm.bmHeight : bm.bmHeight / 2;
    if (bm.bmWidth < 1 || height < 1 || bm.bmWidth > kLargestIcon || height > kLargestIcon) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    out.width = bm.bmWidth;
    out.height = height;
    return DrawOn(icon, out.width, out.height, RGB(0, 0, 0), out.onBlack) &&
           DrawOn(icon, out.width, out.height, RGB(255, 255, 255), out.onWhite);
}

void DrawIcons(HWND hwnd, DWORD driverPid) {
    wchar_t name[64];
    std::swprintf(name, 64, L"%ls%lu", kIconSharePrefix, driverPid);
    const UniqueHandle mapping{OpenFileMappingW(FILE_MAP_WRITE, FALSE, name)};
    if (!mapping) return;
    const UniqueView view{MapViewOfFile(mapping.get(), FILE_MAP_WRITE, 0, 0, sizeof(IconShare))};
    if (!view) return;
    auto& share = *static_cast<IconShare*>(view.get());
    // Inside the window's own thread, so WM_GETICON goes straight to its window procedure.
    const HICON icons[kIconSources] = {
        reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0)),
        reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0)),
        reinterpret_cast<HICON>(GetClassLongPtrW(hwnd, GCLP_HICONSM)),
        reinterpret_cast<HICON>(GetClassLongPtrW(hwnd, GCLP_HICON)),
    };
    share.error = 0;
    for (int i = 0; i < kIconSources; ++i) {
        if (!Draw(icons[i], share.icons[i]) && !share.error) share.error = GetLastError();
    }
    InterlockedExchange(&share.drawn, 1);
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK DrawIconsHook(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION) {
        const auto& sent = *reinterpret_cast<const CWPSTRUCT*>(lp);
        if (sent.message == RegisterWindowMessageW(kDrawIconsMessage))
            DrawIcons(sent.hwnd, static_cast<DWORD>(sent.wParam));
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}
