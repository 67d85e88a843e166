#pragma once
// stb_image's plain C decoder, without its SIMD paths: the reference the launcher's must match.

#include "runtime/core/Picture.h"

bool DecodeJpegWithoutSimd(const std::uint8_t* data, std::size_t size, RgbImage& image);
