// The background picture: decoded once from its JPEG resource, scaled with the DPI, kept as a DIB.

#include "runtime/BackgroundPicture.h"

#include "runtime/ErrorReport.h"
#include "runtime/FormDescription.h"
#include "runtime/Picture.h"

namespace {

constexpr wchar_t kPictureFailed[] = L"The launcher's background picture could not be loaded.";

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

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = -image.height;  // top-down, like the decoded rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    BackgroundPicture picture;
    picture.bitmap.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // It sets no error code: the system has no reason to give.
    if (!picture.bitmap) throw RunTimeError{kPictureFailed};

    // A DIB's pixels are blue, green, red and an unused byte.
    auto* out = static_cast<BYTE*>(bits);
    const std::uint8_t* in = image.pixels.get();
    const std::size_t count =
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    for (std::size_t i = 0; i < count; ++i, in += 3, out += 4) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = 0;
    }
    picture.size = SIZE{image.width, image.height};
    return picture;
}

void DrawBackground(HDC hdc, const BackgroundPicture& picture, const RECT& client,
                    HBRUSH back) noexcept {
    if (!picture.bitmap) {
        FillRect(hdc, &client, back);
        return;
    }
    // Each pixel is painted once: the picture, then only the band it leaves uncovered.
    MemoryDC source{hdc};
    {
        SelectGuard keep{source.get(), picture.bitmap.get()};
        BitBlt(hdc, 0, 0, picture.size.cx, picture.size.cy, source.get(), 0, 0, SRCCOPY);
    }
    const RECT below{client.left, picture.size.cy, client.right, client.bottom};
    const RECT right{picture.size.cx, client.top, client.right, picture.size.cy};
    if (below.bottom > below.top) FillRect(hdc, &below, back);
    if (right.right > right.left) FillRect(hdc, &right, back);
}
