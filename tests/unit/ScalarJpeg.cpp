// A second stb_image, static to this file and with its SIMD paths left out, so that it lives
// beside the launcher's in one test.

#include "ScalarJpeg.h"

#include <climits>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_SIMD
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#define STBI_NO_THREAD_LOCALS
#include <stb_image.h>

bool DecodeJpegWithoutSimd(const std::uint8_t* data, std::size_t size, RgbImage& image) {
    if (size > static_cast<std::size_t>(INT_MAX)) return false;
    int width = 0, height = 0, channels = 0;
    std::uint8_t* pixels =
        stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 3);
    if (!pixels) return false;
    image.width = width;
    image.height = height;
    image.pixels.reset(pixels);
    return true;
}
