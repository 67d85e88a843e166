// Tests for the frames of the explode/implode animation: sizes, order, rounding and overflow.

#include "effects/ExplodeFrames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "effects/Checked16.h"

// Found by argument-dependent lookup, so it must live beside EffectFrame.
void PrintTo(const EffectFrame& f, std::ostream* os) {
    *os << '(' << f.left << ", " << f.top << ", " << f.right << ", " << f.bottom << ')';
}

namespace {

constexpr std::int16_t kSteps = 500;
constexpr WindowRect kWindow{100, 100, 699, 545};  // W = 599, H = 445

EffectFrame AsFrame(const WindowRect& w) {
    return EffectFrame{static_cast<std::int16_t>(w.left), static_cast<std::int16_t>(w.top),
                       static_cast<std::int16_t>(w.right), static_cast<std::int16_t>(w.bottom)};
}

// The frames a walk delivered, and whether it ended with the overflow error.
struct Walk {
    std::vector<EffectFrame> frames;
    bool overflowed = false;
};

Walk WalkFrames(const WindowRect& window, std::int16_t steps, EffectOrder order) {
    Walk walk;
    try {
        ForEachEffectFrame(window, steps, order, [&](const EffectFrame& f) { walk.frames.push_back(f); });
    } catch (const RunTimeError& e) {
        walk.overflowed = e.What() == kOverflowMessage;
        if (!walk.overflowed) ADD_FAILURE() << "unexpected error";
    }
    return walk;
}

// Rows worked out by hand from the rounding rule: q = i / 500, Cx = R(q * 599), Cy = R(q * 445),
// X = R(100 + (599 - Cx) / 2), Y = R(100 + (445 - Cy) / 2).
const struct { std::int16_t i; EffectFrame frame; } kWorkedRows[] = {
    {1, {399, 322, 400, 323}},
    {2, {398, 322, 400, 324}},
    {3, {398, 321, 402, 324}},      // 1.7973 -> 2 for Cy, 3.594 -> 4 for Cx
    {125, {324, 267, 474, 378}},    // X: 100 + 449 / 2 = 324.5 -> 324
    {250, {250, 212, 550, 434}},    // Cx: 299.5 -> 300, Cy: 222.5 -> 222, X: 249.5 -> 250
    {375, {175, 156, 624, 490}},    // Y: 100 + 111 / 2 = 155.5 -> 156
    {499, {100, 100, 698, 544}},    // W - Cx = 1, X: 100.5 -> 100
    {500, {100, 100, 699, 545}},
};

TEST(EffectFrames, WorkedExampleFrameByFrame) {
    const EffectFrames frames{kWindow, kSteps};
    ASSERT_EQ(frames.Count(), kSteps);
    for (const auto& row : kWorkedRows)
        EXPECT_EQ(frames.Frame(row.i), row.frame) << "i = " << row.i;
}

TEST(ForEachEffectFrame, GrowingWalksTheWorkedExampleOutwards) {
    const Walk walk = WalkFrames(kWindow, kSteps, EffectOrder::Growing);
    ASSERT_FALSE(walk.overflowed);
    ASSERT_EQ(walk.frames.size(), 500u);
    for (const auto& row : kWorkedRows)
        EXPECT_EQ(walk.frames[static_cast<std::size_t>(row.i - 1)], row.frame) << "i = " << row.i;
}

TEST(ForEachEffectFrame, ShrinkingIsTheGrowingWalkReversed) {
    const Walk grow = WalkFrames(kWindow, kSteps, EffectOrder::Growing);
    const Walk shrink = WalkFrames(kWindow, kSteps, EffectOrder::Shrinking);
    ASSERT_FALSE(shrink.overflowed);
    ASSERT_EQ(shrink.frames.size(), 500u);
    EXPECT_EQ(shrink.frames.front(), AsFrame(kWindow));
    EXPECT_EQ(shrink.frames.back(), (EffectFrame{399, 322, 400, 323}));
    ASSERT_EQ(grow.frames.size(), shrink.frames.size());
    for (std::size_t k = 0; k < shrink.frames.size(); ++k)
        EXPECT_EQ(shrink.frames[k], grow.frames[grow.frames.size() - 1 - k]) << "position " << k;
}

TEST(ForEachEffectFrame, NoStepsGiveNoFramesAndOneStepGivesTheWindow) {
    const struct { std::int16_t steps; std::size_t want; } cases[] = {
        {1, 1}, {0, 0}, {-1, 0}, {-500, 0}, {INT16_MIN, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EffectFrames(kWindow, c.steps).Count(), static_cast<std::int16_t>(c.want)) << c.steps;
        for (EffectOrder order : {EffectOrder::Growing, EffectOrder::Shrinking}) {
            const Walk walk = WalkFrames(kWindow, c.steps, order);
            EXPECT_FALSE(walk.overflowed) << c.steps;
            ASSERT_EQ(walk.frames.size(), c.want) << c.steps;
            if (c.want == 1) {
                EXPECT_EQ(walk.frames[0], AsFrame(kWindow));
            }
        }
    }
}

TEST(ForEachEffectFrame, TheOuterFrameIsAlwaysTheWindow) {
    const WindowRect windows[] = {
        kWindow,
        {-1920, -200, -1000, 400},           // on a monitor left of and above the primary one
        {-32000, -32000, -31840, -31972},    // where Windows parks a minimised window, 160 x 28
        {0, 0, 32767, 32767},                // the largest size
        {-32768, -32768, -1, -1},            // the largest size at the far corner
        {7, 9, 8, 10},
        {50, 60, 50, 60},                    // empty
    };
    const std::int16_t stepCounts[] = {1, 2, 3, 7, 500};
    for (const auto& w : windows) {
        for (std::int16_t n : stepCounts) {
            const Walk grow = WalkFrames(w, n, EffectOrder::Growing);
            const Walk shrink = WalkFrames(w, n, EffectOrder::Shrinking);
            const auto where = ::testing::Message() << '(' << w.left << ", " << w.top << ", "
                                                    << w.right << ", " << w.bottom << ") n = " << n;
            ASSERT_FALSE(grow.overflowed) << where;
            ASSERT_FALSE(shrink.overflowed) << where;
            ASSERT_EQ(grow.frames.size(), static_cast<std::size_t>(n)) << where;
            ASSERT_EQ(shrink.frames.size(), static_cast<std::size_t>(n)) << where;
            EXPECT_EQ(grow.frames.back(), AsFrame(w)) << where;
            EXPECT_EQ(shrink.frames.front(), AsFrame(w)) << where;
        }
    }
}

TEST(ForEachEffectFrame, EveryFrameIsCentredInsideTheWindow) {
    // Odd and even sizes, so both halves of the centring rounding are exercised.
    const WindowRect windows[] = {kWindow, {-1920, -200, -1000, 400}, {3, 4, 13, 9}, {0, 0, 32767, 1}};
    for (const auto& w : windows) {
        const Walk walk = WalkFrames(w, kSteps, EffectOrder::Growing);
        ASSERT_EQ(walk.frames.size(), 500u);
        for (const EffectFrame& f : walk.frames) {
            const auto where = ::testing::Message() << "window left " << w.left << ", frame ("
                                                    << f.left << ", " << f.top << ", " << f.right
                                                    << ", " << f.bottom << ')';
            EXPECT_GE(f.left, w.left) << where;
            EXPECT_GE(f.top, w.top) << where;
            EXPECT_LE(f.right, w.right) << where;
            EXPECT_LE(f.bottom, w.bottom) << where;
            // Twice the centres differ by at most the one rounding of X (or Y).
            EXPECT_LE(std::abs((f.left + f.right) - (w.left + w.right)), 1) << where;
            EXPECT_LE(std::abs((f.top + f.bottom) - (w.top + w.bottom)), 1) << where;
        }
    }
}

TEST(EffectFrames, SizesFollowIeeeDoubleNotExactOrX87Arithmetic) {
    // q = i / 500 is rounded to double before the multiply. Exact arithmetic (or i * W / n)
    // would land on a tie and round the other way; x87's extra precision does so too.
    const struct { std::int16_t size, i, want; } cases[] = {
        {45, 350, 31},      // 31.499999999999996; exactly 31.5 -> 32
        {75, 70, 11},       // 10.500000000000002; exactly 10.5 -> 10
        {10245, 350, 7171}, // 7171.499999999999; x87 gives 7172
        {17075, 70, 2391},  // 2390.5000000000005; x87 gives 2390
        {599, 250, 300},    // a true tie, 299.5 -> 300
    };
    for (const auto& c : cases) {
        const EffectFrame wide = EffectFrames({0, 0, c.size, 2}, kSteps).Frame(c.i);
        const EffectFrame tall = EffectFrames({0, 0, 2, c.size}, kSteps).Frame(c.i);
        EXPECT_EQ(wide.right - wide.left, c.want) << "W = " << c.size << ", i = " << c.i;
        EXPECT_EQ(tall.bottom - tall.top, c.want) << "H = " << c.size << ", i = " << c.i;
    }
}

TEST(EffectFrames, WindowSizeOutsideInt16Overflows) {
    const struct { WindowRect window; bool fits; } cases[] = {
        {{0, 0, 32767, 10}, true},
        {{0, 0, 32768, 10}, false},
        {{0, 0, 10, 32768}, false},
        {{-16384, 0, 16384, 10}, false},
        {{0, 0, -32768, 10}, true},     // negative widths are only range-checked
        {{1, 0, -32768, 10}, false},
        {{0, 1, 10, -32768}, false},
        {{INT32_MIN, 0, INT32_MAX, 10}, false},   // the 32-bit difference itself overflows
        {{INT32_MAX, 0, INT32_MIN, 10}, false},
        {{0, INT32_MIN, 10, INT32_MAX}, false},
        {{INT32_MAX - 10, 0, INT32_MAX, 10}, true},  // the size fits; the frames will not
    };
    // The size is checked before the step count is looked at.
    const std::int16_t stepCounts[] = {500, 1, 0, -1};
    for (const auto& c : cases) {
        for (std::int16_t n : stepCounts) {
            const auto where = ::testing::Message()
                               << '(' << c.window.left << ", " << c.window.top << ", "
                               << c.window.right << ", " << c.window.bottom << ") n = " << n;
            bool threw = false;
            try {
                EffectFrames frames{c.window, n};
            } catch (const RunTimeError& e) {
                threw = e.What() == kOverflowMessage;
            }
            EXPECT_EQ(threw, !c.fits) << where;
            if (!c.fits) {
                const Walk walk = WalkFrames(c.window, n, EffectOrder::Growing);
                EXPECT_TRUE(walk.overflowed) << where;
                EXPECT_TRUE(walk.frames.empty()) << where;
            }
        }
    }
}

TEST(ForEachEffectFrame, StopsAtTheFrameThatOverflows) {
    // W = H = 10 one pixel from the edge, n = 2: frame 1 is Cx = 5, X = R(32760 + 2.5) = 32762,
    // right = 32767 exactly; frame 2 is the window, whose right (32770) does not fit.
    const struct { WindowRect window; EffectFrame first; } cases[] = {
        {{32760, 0, 32770, 10}, {32762, 2, 32767, 7}},
        {{0, 32760, 10, 32770}, {2, 32762, 7, 32767}},
    };
    for (const auto& c : cases) {
        const Walk grow = WalkFrames(c.window, 2, EffectOrder::Growing);
        EXPECT_TRUE(grow.overflowed);
        ASSERT_EQ(grow.frames.size(), 1u);
        EXPECT_EQ(grow.frames[0], c.first);

        const Walk shrink = WalkFrames(c.window, 2, EffectOrder::Shrinking);
        EXPECT_TRUE(shrink.overflowed);
        EXPECT_TRUE(shrink.frames.empty()) << "the window's own frame comes first and overflows";
    }
}

TEST(ForEachEffectFrame, ShiftedPastTheInt16RangeDeliversOnlyTheFramesThatFit) {
    // Moving a window by an even amount moves every frame by the same amount (the ties keep
    // their parity), so each frame here is a worked-example frame moved. The walk must deliver
    // exactly the leading frames whose moved coordinates fit and stop at the first that doesn't.
    const struct { std::int32_t dx, dy; } shifts[] = {
        {32100, 0},     // right = 32799: the outer frames' X + Cx overflow
        {0, 32300},     // bottom = 32845: Y + Cy
        {-32870, 0},    // left = -32770: X itself
        {0, -32870},    // top = -32770: Y itself
        {32100, 32300}, // both ways at once
    };
    const Walk base = WalkFrames(kWindow, kSteps, EffectOrder::Growing);
    ASSERT_EQ(base.frames.size(), 500u);
    for (const auto& s : shifts) {
        const auto fits = [](std::int32_t v) { return v >= INT16_MIN && v <= INT16_MAX; };
        std::vector<EffectFrame> want;
        for (const EffectFrame& f : base.frames) {
            const std::int32_t l = f.left + s.dx, t = f.top + s.dy, r = f.right + s.dx, b = f.bottom + s.dy;
            if (!(fits(l) && fits(t) && fits(r) && fits(b))) break;
            want.push_back(EffectFrame{static_cast<std::int16_t>(l), static_cast<std::int16_t>(t),
                                       static_cast<std::int16_t>(r), static_cast<std::int16_t>(b)});
        }
        ASSERT_LT(want.size(), 500u) << "the shift must push the window out of range";
        ASSERT_GT(want.size(), 0u) << "the shift must leave some frames in range";

        const WindowRect moved{kWindow.left + s.dx, kWindow.top + s.dy, kWindow.right + s.dx,
                               kWindow.bottom + s.dy};
        const Walk grow = WalkFrames(moved, kSteps, EffectOrder::Growing);
        EXPECT_TRUE(grow.overflowed) << s.dx << ", " << s.dy;
        EXPECT_EQ(grow.frames, want) << s.dx << ", " << s.dy;

        const Walk shrink = WalkFrames(moved, kSteps, EffectOrder::Shrinking);
        EXPECT_TRUE(shrink.overflowed) << s.dx << ", " << s.dy;
        EXPECT_TRUE(shrink.frames.empty()) << s.dx << ", " << s.dy;
    }
}

TEST(ForEachEffectFrame, FarOutsideTheInt16RangeOverflowsAtTheFirstFrame) {
    // The size fits, so only the frames' position is out of range; left must not be narrowed first.
    const WindowRect windows[] = {
        {INT32_MAX - 10, 0, INT32_MAX, 10},
        {0, INT32_MIN, 10, INT32_MIN + 10},
        {65536 + 100, 100, 65536 + 699, 545},  // would wrap onto the worked example
    };
    for (const auto& w : windows) {
        for (EffectOrder order : {EffectOrder::Growing, EffectOrder::Shrinking}) {
            const Walk walk = WalkFrames(w, kSteps, order);
            EXPECT_TRUE(walk.overflowed) << w.left << ", " << w.top;
            EXPECT_TRUE(walk.frames.empty()) << w.left << ", " << w.top;
        }
    }
}

TEST(ForEachEffectFrame, TheLargestStepCountEnds) {
    // A 16-bit loop counter would wrap after 32767 and never finish; stop the walk if it runs on.
    for (EffectOrder order : {EffectOrder::Growing, EffectOrder::Shrinking}) {
        std::int32_t delivered = 0;
        EffectFrame first{}, last{};
        try {
            ForEachEffectFrame(kWindow, INT16_MAX, order, [&](const EffectFrame& f) {
                if (delivered == 0) first = f;
                last = f;
                if (++delivered > INT16_MAX) throw delivered;
            });
        } catch (std::int32_t) {
        }
        EXPECT_EQ(delivered, INT16_MAX);
        EXPECT_EQ(order == EffectOrder::Growing ? last : first, AsFrame(kWindow));
    }
}

}  // namespace
