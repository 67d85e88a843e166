// The first place of a window on the work area.

#include "runtime/core/Placement.h"

namespace {

// The start of a span of the given length on [low, high): centred, or at low when it is too long.
std::int32_t Start(std::int32_t low, std::int32_t high, std::int32_t length) noexcept {
    const std::int32_t room = high - low - length;
    return room < 0 ? low : low + room / 2;
}

}  // namespace

PixelRect PlaceOnWorkArea(const PixelRect& work, std::int32_t width, std::int32_t height) noexcept {
    const std::int32_t left = Start(work.left, work.right, width);
    const std::int32_t top = Start(work.top, work.bottom, height);
    return PixelRect{left, top, left + width, top + height};
}
