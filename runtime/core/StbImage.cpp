// The one translation unit that compiles stb_image's decoder, with the one call we make of it.
// Its functions are static here, so those we do not call are left out of the exe.

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include "runtime/core/StbImage.h"

#include <climits>

#include "runtime/core/Picture.h"

bool DecodeJpeg(const std::uint8_t* data, std::size_t size, RgbImage& image) {
    if (size > static_cast<std::size_t>(INT_MAX)) return false;
    int width = 0, height = 0, channels = 0;
    // stb_image allocates with malloc, so its pixels are kept as they are.
    std::uint8_t* pixels =
        stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 3);
    if (!pixels) return false;
    image.width = width;
    image.height = height;
    image.pixels.reset(pixels);
    return true;
}
