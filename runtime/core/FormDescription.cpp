// Twips and pixel conversions for form descriptions.

#include "runtime/core/FormDescription.h"

#include <algorithm>

namespace {

// Nearest integer of a * b / c for non-negative c, halves away from zero, without overflow.
std::int32_t MulDivRounded(std::int32_t a, std::int32_t b, std::int32_t c) noexcept {
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t half = c / 2;
    const std::int64_t q = product >= 0 ? (product + half) / c : (product - half) / c;
    return static_cast<std::int32_t>(q);
}

}  // namespace

std::int32_t TwipsToPixels(std::int32_t twips, std::int32_t dpi) noexcept {
    return MulDivRounded(twips, dpi, kTwipsPerInch);
}

PixelRect ToPixels(const TwipsRect& twips, std::int32_t dpi) noexcept {
    return PixelRect{TwipsToPixels(twips.left, dpi), TwipsToPixels(twips.top, dpi),
                     TwipsToPixels(twips.left + twips.width, dpi),
                     TwipsToPixels(twips.top + twips.height, dpi)};
}

std::int32_t ScaleForDpi(std::int32_t pixels, std::int32_t dpi) noexcept {
    return MulDivRounded(pixels, dpi, kDefaultDpi);
}

TabOrder ControlsInTabOrder(const FormDescription& form) noexcept {
    TabOrder order;
    order.count = std::min(form.controlCount, kMaxControls);
    // An insertion sort: stable, and for a handful of controls smaller than std::stable_sort.
    for (std::size_t i = 0; i < order.count; ++i) {
        const ControlDescription* control = &form.controls[i];
        std::size_t at = i;
        for (; at > 0 && order.controls[at - 1]->tabIndex > control->tabIndex; --at)
            order.controls[at] = order.controls[at - 1];
        order.controls[at] = control;
    }
    return order;
}
