#pragma once
// Checked 16-bit integer arithmetic and round-half-to-even, as the old BASIC's Integer type did it.

#include <cmath>
#include <cstdint>

#include "runtime/core/RunTimeError.h"

inline constexpr wchar_t kOverflowMessage[] =
    L"Overflow: the window's position or size is outside the range the animation can draw.";

[[noreturn]] inline void ThrowOverflow() { throw RunTimeError{kOverflowMessage}; }

// A 16-bit result or the overflow error, never a wrapped value.
inline std::int16_t CheckedInt16(std::int32_t v) {
    if (v < INT16_MIN || v > INT16_MAX) ThrowOverflow();
    return static_cast<std::int16_t>(v);
}

// The operands are widened first, so the sum itself can never overflow.
inline std::int16_t CheckedAdd16(std::int16_t a, std::int16_t b) {
    return CheckedInt16(static_cast<std::int32_t>(a) + static_cast<std::int32_t>(b));
}

inline std::int16_t CheckedSub16(std::int16_t a, std::int16_t b) {
    return CheckedInt16(static_cast<std::int32_t>(a) - static_cast<std::int32_t>(b));
}

// Screen coordinates arrive as 32-bit values; their difference is formed in 64 bits and checked.
inline std::int32_t CheckedSub32(std::int32_t a, std::int32_t b) {
    const std::int64_t d = static_cast<std::int64_t>(a) - static_cast<std::int64_t>(b);
    if (d < INT32_MIN || d > INT32_MAX) ThrowOverflow();
    return static_cast<std::int32_t>(d);
}

// Nearest integer, ties to the even neighbour, whatever the current FPU rounding mode:
// floor and fmod are exact, and so is x - floor(x) except for small negative x, where
// any rounding of it still gives 0. Infinities come back unchanged and NaN stays NaN.
inline double RoundHalfEven(double x) {
    const double down = std::floor(x);
    const double frac = x - down;
    if (frac != 0.5) return frac < 0.5 ? down : down + 1.0;
    return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

// The BASIC's conversion of a floating-point value to Integer.
inline std::int16_t RoundToInt16(double x) {
    const double r = RoundHalfEven(x);
    // Written so that NaN fails the test too; the cast below is then always in range.
    if (!(r >= INT16_MIN && r <= INT16_MAX)) ThrowOverflow();
    return static_cast<std::int16_t>(r);
}
