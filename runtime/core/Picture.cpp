// Pictures as pixels: bilinear resampling, and the rows a DIB holds. The JPEG decoder is in
// StbImage.cpp.

#include "runtime/core/Picture.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Allocates pixel buffers and fills them in one pass, row by row from the top. Both conversions
// leave their source unchanged and return a new buffer that the caller owns. ResizeBilinear takes
// its buffer from OfSize, tightly packed, while ToBgrRows allocates its own, since its rows may
// end in padding.
constexpr int kChannels = 3;

}  // namespace

RgbImage RgbImage::OfSize(std::int32_t width, std::int32_t height) {
    RgbImage image;
    image.width = width;
    image.height = height;
    // NOLINTNEXTLINE(cppcoreguidelines-no-malloc): freed by FreeDeleter, like the decoder's pixels
    image.pixels.reset(static_cast<std::uint8_t*>(std::malloc(image.ByteCount())));
    // malloc may give null for zero bytes, so an empty image is no failure.
    if (!image.pixels && image.ByteCount() != 0) throw std::bad_alloc{};
    return image;
}

BgrRows ToBgrRows(const RgbImage& image) {
    BgrRows rows;
    rows.width = image.width;
    rows.height = image.height;
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * kChannels;
    // Rounded up to a multiple of four: 5 pixels make 15 bytes and a stride of 16.
    rows.stride = (rowBytes + 3) & ~std::size_t{3};
    const auto height = static_cast<std::size_t>(image.height);
    // NOLINTNEXTLINE(cppcoreguidelines-no-malloc): freed by FreeDeleter, like the decoder's pixels
    rows.bytes.reset(static_cast<std::uint8_t*>(std::calloc(height, rows.stride)));
    if (!rows.bytes && height * rows.stride != 0) throw std::bad_alloc{};
    const std::uint8_t* in = image.pixels.get();
    // in runs on from row to row, as the source has no padding; out starts afresh at each stride,
    // and the bytes it skips keep calloc's zeros.
    for (std::size_t y = 0; y < height; ++y) {
        std::uint8_t* out = &rows.bytes[y * rows.stride];
        for (std::size_t x = 0; x < rowBytes; x += kChannels, in += kChannels) {
            out[x] = in[2];
            out[x + 1] = in[1];
            out[x + 2] = in[0];
        }
    }
    return rows;
}

RgbImage ResizeBilinear(const RgbImage& source, std::int32_t width, std::int32_t height) {
    RgbImage out = RgbImage::OfSize(width, height);
    // With no source pixels, clamp in map would get an upper bound below its lower one.
    if (source.width <= 0 || source.height <= 0) return out;

    const auto at = [&](std::int32_t x, std::int32_t y, int channel) {
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(source.width) +
             static_cast<std::size_t>(x)) *
                kChannels +
            static_cast<std::size_t>(channel);
        return static_cast<double>(source.pixels[i]);
    };
    // Where the centre of an output pixel falls in the source, clamped to the outer pixel centres.
    const auto map = [](std::int32_t i, std::int32_t from, std::int32_t to) {
        // From 2 pixels to 4, i = 0 to 3 give -0.25, 0.25, 0.75 and 1.25, clamped to 0, 0.25, 0.75
        // and 1.
        const double x = (i + 0.5) * from / to - 0.5;
        return std::clamp(x, 0.0, static_cast<double>(from - 1));
    };
    std::size_t o = 0;
    for (std::int32_t y = 0; y < height; ++y) {
        const double sy = map(y, source.height, height);
        const auto y0 = static_cast<std::int32_t>(sy);
        // On the last row y1 falls back to y0, so nothing past the source is read.
        const std::int32_t y1 = std::min(y0 + 1, source.height - 1);
        const double fy = sy - y0;
        for (std::int32_t x = 0; x < width; ++x) {
            const double sx = map(x, source.width, width);
            const auto x0 = static_cast<std::int32_t>(sx);
            const std::int32_t x1 = std::min(x0 + 1, source.width - 1);
            const double fx = sx - x0;
            for (int c = 0; c < kChannels; ++c) {
                const double top = at(x0, y0, c) + (at(x1, y0, c) - at(x0, y0, c)) * fx;
                const double bottom = at(x0, y1, c) + (at(x1, y1, c) - at(x0, y1, c)) * fx;
                // Blending bytes with weights from 0 to 1 stays within 0 to 255, so the cast
                // cannot wrap.
                out.pixels[o++] = static_cast<std::uint8_t>(std::lround(top + (bottom - top) * fy));
            }
        }
    }
    return out;
}
