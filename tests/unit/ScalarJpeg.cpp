// A second stb_image, set up as the launcher's but static to this file and without its SIMD
// paths, so that it lives beside the launcher's in one test.

#include "ScalarJpeg.h"

#include <climits>

#define STB_IMAGE_STATIC
#define STBI_NO_SIMD
#define STB_IMAGE_IMPLEMENTATION
#include "runtime/core/StbImage.h"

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
