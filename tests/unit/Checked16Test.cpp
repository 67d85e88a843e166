// Tests for the checked 16-bit arithmetic and the half-to-even rounding behind the animation.

#include "effects/core/Checked16.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Runs f and reports whether it threw the overflow error (and only that error).
template <class F>
bool ThrowsOverflow(F&& f) {
    try {
        f();
    } catch (const RunTimeError& e) {
        // Matching the type alone would let a RunTimeError raised for another reason pass, so the
        // message and the zero system error are compared too. An exception of another type isn't
        // caught here and fails the test in GoogleTest.
        return e.What() == kOverflowMessage && e.SystemError() == 0;
    }
    // Reached when f returned normally, which for a row expected to overflow means that the range
    // check let the value through.
    return false;
}

// The parameter is 32 bits wide, so the values just past each end reach the check intact. Narrowed
// first, 65535 would become -1 and INT32_MIN would become 0, and both would seem to fit.
TEST(CheckedInt16, KeepsEveryInt16AndRejectsOneStepPast) {
    const struct {
        std::int32_t v;
        bool fits;
    } cases[] = {
        {0, true},       {32767, true},  {-32768, true},     {32768, false},
        {-32769, false}, {65535, false}, {INT32_MAX, false}, {INT32_MIN, false},
    };
    for (const auto& c : cases) {
        if (c.fits)
            EXPECT_EQ(CheckedInt16(c.v), c.v) << c.v;
        else
            EXPECT_TRUE(ThrowsOverflow([&] { CheckedInt16(c.v); })) << c.v;
    }
}

// Wrapped to 16 bits, 32767 + 1 would give -32768 and -32768 - 1 would give 32767, so the rows
// step over each end with both operations.
TEST(CheckedAddSub16, OverflowAtEitherEndInsteadOfWrapping) {
    enum Op { kAdd, kSub };
    const struct {
        Op op;
        std::int16_t a, b;
        // Read only where fits is true; the 0 in the overflowing rows is a filler.
        std::int32_t want;
        bool fits;
    } cases[] = {
        {kAdd, 32766, 1, 32767, true},
        {kAdd, 32767, 1, 0, false},
        {kAdd, -32768, -1, 0, false},
        {kAdd, -32768, 32767, -1, true},
        {kAdd, 32767, 32767, 0, false},
        {kSub, -32767, 1, -32768, true},
        {kSub, -32768, 1, 0, false},
        {kSub, 0, -32768, 0, false},  // 32768: negating the minimum
        {kSub, -1, -32768, 32767, true},
        {kSub, 32767, -1, 0, false},
        {kSub, 32767, -32768, 0, false},
        {kSub, -32768, -32768, 0, true},
    };
    for (const auto& c : cases) {
        // Wrapped in a lambda so that nothing is computed until the row's branch is chosen: the
        // same call is either compared with want or handed to ThrowsOverflow.
        const auto run = [&] {
            return c.op == kAdd ? CheckedAdd16(c.a, c.b) : CheckedSub16(c.a, c.b);
        };
        const char* name = c.op == kAdd ? " + " : " - ";
        if (c.fits)
            EXPECT_EQ(run(), c.want) << c.a << name << c.b;
        else
            EXPECT_TRUE(ThrowsOverflow(run)) << c.a << name << c.b;
    }
}

// Here the difference must fit 32 bits, not 16. -1 - INT32_MAX is exactly INT32_MIN and passes,
// while 0 - INT32_MIN is 2147483648, one past the top, and must throw.
TEST(CheckedSub32, DifferenceOfScreenCoordinates) {
    const struct {
        std::int32_t a, b;
        std::int64_t want;
        bool fits;
    } cases[] = {
        {699, 100, 599, true},
        {-31840, -32000, 160, true},
        {INT32_MAX, 0, INT32_MAX, true},
        {-1, INT32_MAX, INT32_MIN, true},
        {INT32_MIN, 0, INT32_MIN, true},
        {INT32_MAX, INT32_MIN, 0, false},
        {INT32_MIN, INT32_MAX, 0, false},
        {INT32_MIN, 1, 0, false},
        {0, INT32_MIN, 0, false},
    };
    for (const auto& c : cases) {
        if (c.fits)
            EXPECT_EQ(CheckedSub32(c.a, c.b), c.want) << c.a << " - " << c.b;
        else
            EXPECT_TRUE(ThrowsOverflow([&] { CheckedSub32(c.a, c.b); })) << c.a << " - " << c.b;
    }
}

// EXPECT_EQ on doubles takes -0.0 and 0.0 as equal, so the rows that round to zero from below,
// such as -0.5, leave the sign of the zero open.
TEST(RoundHalfEven, TiesGoToTheEvenNeighbourOnBothSidesOfZero) {
    const double kTwo51 = 2251799813685248.0;  // 2^51: the largest binade that still has halves
    // clang-format off
    const struct { double x, want; } cases[] = {
        {299.5, 300}, {222.5, 222}, {397.5, 398}, {100.5, 100},              // the frames' ties
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4},                              // small ones
        {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {-3.5, -4},                       // below zero
        {-32768.5, -32768}, {32767.5, 32768},                                // the 16-bit ends
        {2.4999999, 2}, {2.5000001, 3}, {-2.4999999, -2}, {-2.5000001, -3},  // near ties
        {kTwo51 + 0.5, kTwo51}, {kTwo51 + 1.5, kTwo51 + 2},                  // the last halves
        {-kTwo51 - 0.5, -kTwo51}, {-kTwo51 - 1.5, -kTwo51 - 2},
        {2 * kTwo51 + 1, 2 * kTwo51 + 1},  // an odd integer is already rounded
        {1e300, 1e300}, {-1e300, -1e300}, {0.0, 0.0}, {-1e-300, 0.0}, {1e-300, 0.0},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.x), c.want) << std::hexfloat << c.x;
}

TEST(RoundHalfEven, NeighboursOfTiesRoundTowardsThem) {
    // One ulp either side of m + 0.5 is no longer a tie, so it goes to the nearer integer.
    for (int m = -40; m <= 40; ++m) {
        // Exact in a double for these small m, so the two neighbours below are truly one step away
        // from a tie. At m = 0 the lower one is 0.49999999999999994: adding 0.5 and taking the
        // floor would give 1, since the sum itself rounds up to 1.
        const double tie = m + 0.5;
        const double below = std::nextafter(tie, -kInf);
        const double above = std::nextafter(tie, kInf);
        EXPECT_EQ(RoundHalfEven(below), m) << std::hexfloat << below;
        EXPECT_EQ(RoundHalfEven(above), m + 1) << std::hexfloat << above;
    }
}

TEST(RoundHalfEven, InfinityAndNaNPassThrough) {
    EXPECT_EQ(RoundHalfEven(kInf), kInf);
    EXPECT_EQ(RoundHalfEven(-kInf), -kInf);
    // NaN compares unequal even to itself, so EXPECT_EQ could not pass here.
    EXPECT_TRUE(std::isnan(RoundHalfEven(kNaN)));
}

TEST(RoundHalfEven, IgnoresTheFpuRoundingMode) {
    // volatile keeps the compiler from folding the calls under its own (nearest) mode.
    const struct {
        double x, want;
    } cases[] = {
        {299.5, 300},
        {222.5, 222},
        {-0.5, 0},
        {-1.5, -2},
        {2.4999999, 2},
        {-2.4999999, -2},
        {std::nextafter(-0.5, 0.0), 0},
        {std::nextafter(0.5, 1.0), 1},
    };
    const struct {
        int mode;
        const char* name;
    } modes[] = {
        {FE_UPWARD, "upward"},
        {FE_DOWNWARD, "downward"},
        {FE_TOWARDZERO, "toward zero"},
    };
    // The mode belongs to the thread, not to this test, so it is saved here and put back after the
    // loop; otherwise later tests on this thread would compute under the last mode set.
    const int saved = std::fegetround();
    for (const auto& m : modes) {
        // A non-zero result means that the mode was not set, and the rows would then pass without
        // testing it.
        ASSERT_EQ(std::fesetround(m.mode), 0) << m.name;
        for (const auto& c : cases) {
            volatile double x = c.x;
            EXPECT_EQ(RoundHalfEven(x), c.want) << m.name << ' ' << std::hexfloat << c.x;
        }
    }
    std::fesetround(saved);
}

// The range applies to the rounded value, not to x: 32767.4999 lies above 32767 yet fits, and
// -32768.5 fits too, while the next double below it rounds to -32769 and throws. NaN must throw as
// well, although it compares as neither below nor above the range.
TEST(RoundToInt16, ConvertsOrOverflowsAtTheRangeEnds) {
    const struct {
        double x;
        std::int32_t want;
        bool fits;
    } cases[] = {
        {299.5, 300, true},
        {-0.5, 0, true},
        {32767.0, 32767, true},
        {32767.4999, 32767, true},
        {32766.5, 32766, true},
        {32767.5, 0, false},  // rounds to 32768
        {-32768.0, -32768, true},
        {-32768.5, -32768, true},  // the tie goes to -32768, which is even and fits
        {std::nextafter(-32768.5, -kInf), 0, false},
        {-32769.5, 0, false},
        {65536.0, 0, false},  // would wrap to 0 with a plain cast
        {1e300, 0, false},
        {-1e300, 0, false},
        {kInf, 0, false},
        {-kInf, 0, false},
        {kNaN, 0, false},
    };
    for (const auto& c : cases) {
        if (c.fits)
            EXPECT_EQ(RoundToInt16(c.x), c.want) << std::hexfloat << c.x;
        else
            EXPECT_TRUE(ThrowsOverflow([&] { RoundToInt16(c.x); })) << std::hexfloat << c.x;
    }
}

}  // namespace
