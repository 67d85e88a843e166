// Frame i of n of the explode/implode animation, in the old BASIC's Integer and Double arithmetic.

#include "effects/core/ExplodeFrames.h"

#include <cassert>
#include <cfloat>

#include "effects/core/Checked16.h"

// x87 keeps extra precision and rounds some frame ties differently from IEEE double
// (W = 10245, i = 350 of 500 gives 7172, not 7171); i686 builds need -msse2 -mfpmath=sse.
static_assert(FLT_EVAL_METHOD == 0, "frame arithmetic must be plain IEEE double");

EffectFrames::EffectFrames(const WindowRect& window, std::int16_t steps)
    : left_(window.left),
      top_(window.top),
      width_(CheckedInt16(CheckedSub32(window.right, window.left))),
      height_(CheckedInt16(CheckedSub32(window.bottom, window.top))),
      steps_(steps) {}

EffectFrame EffectFrames::Frame(std::int16_t i) const {
    assert(i >= 1 && i <= Count());
    // Quotient first, then the product: i * W / n rounds differently at some ties.
    const double q = static_cast<double>(i) / static_cast<double>(steps_);
    const std::int16_t cx = RoundToInt16(q * width_);
    const std::int16_t cy = RoundToInt16(q * height_);
    // left and top stay 32-bit here; only the rounded result has to fit 16 bits.
    const std::int16_t x = RoundToInt16(left_ + CheckedSub16(width_, cx) / 2.0);
    const std::int16_t y = RoundToInt16(top_ + CheckedSub16(height_, cy) / 2.0);
    return EffectFrame{x, y, CheckedAdd16(x, cx), CheckedAdd16(y, cy)};
}
