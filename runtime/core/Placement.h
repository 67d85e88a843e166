#pragma once
// Where a window first opens on its monitor's work area.

#include <cstdint>

#include "runtime/core/FormDescription.h"

// Centred on the work area. Where the window is wider or taller than the work area, its left or
// top edge is put on the work area's instead, so that its caption bar, with the system menu, can
// still be reached to move or close it.
PixelRect PlaceOnWorkArea(const PixelRect& work, std::int32_t width, std::int32_t height) noexcept;
