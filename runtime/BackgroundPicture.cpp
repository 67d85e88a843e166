// The background picture: decoded from its JPEG resource, scaled with the DPI, kept as DIB rows.

#include "runtime/BackgroundPicture.h"

#include <algorithm>

#include "runtime/ErrorReport.h"
#include "runtime/core/FormDescription.h"
#include "runtime/core/Picture.h"

namespace {

// About 120 KB converted at a time for a picture as wide as the window at 144 DPI, in a dozen
// or two calls.
constexpr std::int32_t kRowsDrawnAtOnce = 32;

constexpr wchar_t kPictureFailed[] = L"The window's background picture could not be loaded.";

RgbImage DecodeResource(HINSTANCE hinst, WORD resourceId) {
    const HRSRC found = FindResourceW(hinst, MAKEINTRESOURCEW(resourceId), RT_RCDATA);
    const HGLOBAL loaded = found ? LoadResource(hinst, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) throw Win32Error(kPictureFailed);
    RgbImage image;
    if (!DecodeJpeg(static_cast<const std::uint8_t*>(bytes), SizeofResource(hinst, found), image))
        throw RunTimeError{kPictureFailed, L"The picture is not a JPEG image that can be read."};
    return image;
}

}  // namespace

BackgroundPicture LoadBackgroundPicture(HINSTANCE hinst, WORD resourceId, int dpi) {
    RgbImage image = DecodeResource(hinst, resourceId);
    if (dpi != kDefaultDpi)
        image =
            ResizeBilinear(image, ScaleForDpi(image.width, dpi), ScaleForDpi(image.height, dpi));
    return BackgroundPicture{ToBgrRows(image)};
}

void DrawBackground(HDC hdc, const BackgroundPicture& picture, const RECT& client,
                    HBRUSH back) noexcept {
    const BgrRows& rows = picture.rows;
    if (!rows.bytes) {
        FillRect(hdc, &client, back);
        return;
    }
    // Each pixel is painted once: the picture, then only the band it leaves uncovered. The
    // system converts rows to the display's format as it draws them; drawn a few rows at a time,
    // the converted copy it makes stays small instead of being the whole picture again.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = rows.width;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    for (std::int32_t top = 0; top < rows.height; top += kRowsDrawnAtOnce) {
        const std::int32_t count = std::min(kRowsDrawnAtOnce, rows.height - top);
        info.bmiHeader.biHeight = -count;  // top-down, like the decoded rows
        SetDIBitsToDevice(hdc, 0, top, static_cast<DWORD>(rows.width), static_cast<DWORD>(count), 0,
                          0, 0, static_cast<UINT>(count),
                          &rows.bytes[static_cast<std::size_t>(top) * rows.stride], &info,
                          DIB_RGB_COLORS);
    }
    const RECT below{client.left, rows.height, client.right, client.bottom};
    const RECT right{rows.width, client.top, client.right, rows.height};
    if (below.bottom > below.top) FillRect(hdc, &below, back);
    if (right.right > right.left) FillRect(hdc, &right, back);
}
