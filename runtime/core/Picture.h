#pragma once
// Pictures as pixels: the JPEG decoder, and the resampling that scales artwork with the DPI.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

// Pixels from malloc, as the decoder hands them out, so that they need no copy.
struct FreeDeleter {
    // NOLINTNEXTLINE(cppcoreguidelines-no-malloc): stb_image's pixels come from malloc
    void operator()(std::uint8_t* pixels) const noexcept { std::free(pixels); }
};

// Three bytes a pixel (red, green, blue), rows from the top. A plain array, not a vector: the
// vector's length error would bring the library's string-based exceptions into the exe.
struct RgbImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::unique_ptr<std::uint8_t[], FreeDeleter> pixels;

    std::size_t ByteCount() const noexcept {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    }

    // An image of this size whose pixels are not set yet. Throws std::bad_alloc.
    static RgbImage OfSize(std::int32_t width, std::int32_t height);
};

// Rows as a 24-bit DIB keeps them, from the top: blue, green and red, each row padded with zeros
// to a multiple of four bytes.
struct BgrRows {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::size_t stride = 0;  // bytes from one row to the next
    std::unique_ptr<std::uint8_t[], FreeDeleter> bytes;
};

// The image's pixels as DIB rows. Throws std::bad_alloc.
BgrRows ToBgrRows(const RgbImage& image);

// Decodes a baseline or progressive JPEG. Returns false for data it cannot read as one.
bool DecodeJpeg(const std::uint8_t* data, std::size_t size, RgbImage& image);

// Bilinear resampling with pixel centres aligned, for enlarging artwork drawn at 96 DPI.
RgbImage ResizeBilinear(const RgbImage& source, std::int32_t width, std::int32_t height);
