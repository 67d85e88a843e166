// Tests for the frames of the explode/implode animation: sizes, order, rounding and overflow.

#include "effects/core/ExplodeFrames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <vector>

#include "effects/core/Checked16.h"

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

::testing::Message Where(const WindowRect& w, std::int16_t steps) {
    return ::testing::Message() << '(' << w.left << ", " << w.top << ", " << w.right << ", "
                                << w.bottom << ") n = " << steps;
}

// The frames a walk delivered, and whether it ended with the overflow error.
struct Walk {
    std::vector<EffectFrame> frames;
    bool overflowed = false;
};

Walk WalkFrames(const WindowRect& window, std::int16_t steps, EffectOrder order) {
    Walk walk;
    try {
        ForEachEffectFrame(window, steps, order,
                           [&](const EffectFrame& f) { walk.frames.push_back(f); });
    } catch (const RunTimeError& e) {
        walk.overflowed = e.What() == kOverflowMessage;
        if (!walk.overflowed) ADD_FAILURE() << "unexpected error";
    }
    return walk;
}

bool FitsInt16(double v) { return v >= INT16_MIN && v <= INT16_MAX; }

// Frame i of n by the rule alone, in unchecked double and 64-bit arithmetic; nothing where one of
// its values leaves the 16-bit range. std::nearbyint rounds ties to even in the default mode.
std::optional<EffectFrame> ReferenceFrame(const WindowRect& w, std::int32_t i, std::int32_t n) {
    const double width = static_cast<double>(std::int64_t{w.right} - w.left);
    const double height = static_cast<double>(std::int64_t{w.bottom} - w.top);
    const double q = static_cast<double>(i) / n;
    const double cx = std::nearbyint(q * width), cy = std::nearbyint(q * height);
    const double x = std::nearbyint(w.left + (width - cx) / 2);
    const double y = std::nearbyint(w.top + (height - cy) / 2);
    for (double v : {cx, cy, x, y, x + cx, y + cy})
        if (!FitsInt16(v)) return std::nullopt;
    const auto i16 = [](double v) { return static_cast<std::int16_t>(v); };
    return EffectFrame{i16(x), i16(y), i16(x + cx), i16(y + cy)};
}

// What a walk in the given order must deliver: every frame up to the first that leaves the range.
Walk ReferenceWalk(const WindowRect& w, std::int16_t steps, EffectOrder order) {
    Walk walk;
    for (std::int32_t k = 1; k <= steps; ++k) {
        const std::int32_t i = order == EffectOrder::Growing ? k : steps + 1 - k;
        const std::optional<EffectFrame> frame = ReferenceFrame(w, i, steps);
        if (!frame) {
            walk.overflowed = true;
            break;
        }
        walk.frames.push_back(*frame);
    }
    return walk;
}

TEST(EffectFrames, WorkedExampleInBothDirections) {
    // Rows worked out by hand from the rounding rule: q = i / 500, Cx = R(q * 599),
    // Cy = R(q * 445), X = R(100 + (599 - Cx) / 2), Y = R(100 + (445 - Cy) / 2).
    const struct {
        std::int16_t i;
        EffectFrame frame;
    } rows[] = {
        {1, {399, 322, 400, 323}},    // the smallest frame, at the centre
        {2, {398, 322, 400, 324}},    //
        {3, {398, 321, 402, 324}},    // 1.7973 -> 2 for Cy, 3.594 -> 4 for Cx
        {125, {324, 267, 474, 378}},  // X: 100 + 449 / 2 = 324.5 -> 324
        {250, {250, 212, 550, 434}},  // Cx: 299.5 -> 300, Cy: 222.5 -> 222, X: 249.5 -> 250
        {375, {175, 156, 624, 490}},  // Y: 100 + 111 / 2 = 155.5 -> 156
        {499, {100, 100, 698, 544}},  // W - Cx = 1, X: 100.5 -> 100
        {500, {100, 100, 699, 545}},  // the window itself
    };
    const EffectFrames frames{kWindow, kSteps};
    ASSERT_EQ(frames.Count(), kSteps);
    const Walk grow = WalkFrames(kWindow, kSteps, EffectOrder::Growing);
    const Walk shrink = WalkFrames(kWindow, kSteps, EffectOrder::Shrinking);
    ASSERT_FALSE(grow.overflowed || shrink.overflowed);
    ASSERT_EQ(grow.frames.size(), 500u);
    ASSERT_EQ(shrink.frames.size(), 500u);
    for (const auto& row : rows) {
        const auto i = static_cast<std::size_t>(row.i);
        EXPECT_EQ(frames.Frame(row.i), row.frame) << "i = " << row.i;
        EXPECT_EQ(grow.frames[i - 1], row.frame) << "growing, i = " << row.i;
        EXPECT_EQ(shrink.frames[500 - i], row.frame) << "shrinking, i = " << row.i;
    }
    // Shrinking is growing backwards, frame for frame.
    for (std::size_t k = 0; k < 500; ++k)
        EXPECT_EQ(shrink.frames[k], grow.frames[499 - k]) << "position " << k;
}

TEST(ForEachEffectFrame, NoStepsGiveNoFramesAndOneStepGivesTheWindow) {
    const struct {
        std::int16_t steps;
        std::size_t want;
    } cases[] = {
        {1, 1}, {0, 0}, {-1, 0}, {-500, 0}, {INT16_MIN, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EffectFrames(kWindow, c.steps).Count(), static_cast<std::int16_t>(c.want))
            << c.steps;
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
        {-1920, -200, -1000, 400},         // on a monitor left of and above the primary one
        {-32000, -32000, -31840, -31972},  // where Windows parks a minimised window, 160 x 28
        {0, 0, 32767, 32767},              // the largest size
        {-32768, -32768, -1, -1},          // the largest size at the far corner
        {7, 9, 8, 10},                     // one pixel
        {50, 60, 50, 60},                  // empty
    };
    const std::int16_t stepCounts[] = {1, 2, 3, 7, 500};
    for (const auto& w : windows) {
        for (std::int16_t n : stepCounts) {
            const Walk grow = WalkFrames(w, n, EffectOrder::Growing);
            const Walk shrink = WalkFrames(w, n, EffectOrder::Shrinking);
            ASSERT_FALSE(grow.overflowed) << Where(w, n);
            ASSERT_FALSE(shrink.overflowed) << Where(w, n);
            ASSERT_EQ(grow.frames.size(), static_cast<std::size_t>(n)) << Where(w, n);
            ASSERT_EQ(shrink.frames.size(), static_cast<std::size_t>(n)) << Where(w, n);
            EXPECT_EQ(grow.frames.back(), AsFrame(w)) << Where(w, n);
            EXPECT_EQ(shrink.frames.front(), AsFrame(w)) << Where(w, n);
        }
    }
}

TEST(ForEachEffectFrame, EveryFrameIsCentredInsideTheWindow) {
    // Odd and even sizes, so both halves of the centring rounding are exercised.
    const WindowRect windows[] = {
        kWindow,
        {-1920, -200, -1000, 400},
        {3, 4, 13, 9},
        {0, 0, 32767, 1},
    };
    for (const auto& w : windows) {
        const Walk walk = WalkFrames(w, kSteps, EffectOrder::Growing);
        ASSERT_EQ(walk.frames.size(), 500u);
        for (const EffectFrame& f : walk.frames) {
            const auto where = Where(w, kSteps) << ", frame (" << f.left << ", " << f.top << ", "
                                                << f.right << ", " << f.bottom << ')';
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
    const struct {
        std::int16_t size, i, want;
    } cases[] = {
        {45, 350, 31},       // 31.499999999999996; exactly 31.5 -> 32
        {75, 70, 11},        // 10.500000000000002; exactly 10.5 -> 10
        {10245, 350, 7171},  // 7171.499999999999; x87 gives 7172
        {17075, 70, 2391},   // 2390.5000000000005; x87 gives 2390
        {599, 250, 300},     // a true tie, 299.5 -> 300
    };
    for (const auto& c : cases) {
        const EffectFrame wide = EffectFrames({0, 0, c.size, 2}, kSteps).Frame(c.i);
        const EffectFrame tall = EffectFrames({0, 0, 2, c.size}, kSteps).Frame(c.i);
        EXPECT_EQ(wide.right - wide.left, c.want) << "W = " << c.size << ", i = " << c.i;
        EXPECT_EQ(tall.bottom - tall.top, c.want) << "H = " << c.size << ", i = " << c.i;
    }
}

WindowRect Moved(const WindowRect& w, std::int32_t dx, std::int32_t dy) {
    return WindowRect{w.left + dx, w.top + dy, w.right + dx, w.bottom + dy};
}

TEST(ForEachEffectFrame, OverflowStopsTheWalkAtTheFrameThatCausesIt) {
    // A window too wide or tall for 16 bits is refused before any frame, whatever the step count.
    // Otherwise a walk delivers every frame up to the first whose position leaves the range,
    // then throws; shrinking starts from the window's own frame, growing from the centre.
    const struct {
        WindowRect window;
        bool sizeFits;
        bool framesOverflow;  // with 500 steps
    } cases[] = {
        {{0, 0, 32767, 10}, true, false},
        {{0, 0, 32768, 10}, false, true},
        {{0, 0, 10, 32768}, false, true},
        {{-16384, 0, 16384, 10}, false, true},
        {{0, 0, -32768, 10}, true, false},  // negative widths are only range-checked
        {{1, 0, -32768, 10}, false, true},
        {{0, 1, 10, -32768}, false, true},
        {{INT32_MIN, 0, INT32_MAX, 10}, false, true},  // the 32-bit difference itself overflows
        {{INT32_MAX, 0, INT32_MIN, 10}, false, true},
        {{0, INT32_MIN, 10, INT32_MAX}, false, true},
        // One pixel from the edge, W = H = 10: with n = 2 frame 1 is Cx = 5,
        // X = R(32760 + 2.5) = 32762 and right = 32767 exactly; frame 2's right, 32770, is not.
        {{32760, 0, 32770, 10}, true, true},
        {{0, 32760, 10, 32770}, true, true},
        // The worked example moved by even amounts, so the ties keep their parity: some of its
        // outer frames leave the range, its inner ones do not.
        {Moved(kWindow, 32100, 0), true, true},      // right = 32799: X + Cx overflows
        {Moved(kWindow, 0, 32300), true, true},      // bottom = 32845: Y + Cy
        {Moved(kWindow, -32870, 0), true, true},     // left = -32770: X itself
        {Moved(kWindow, 0, -32870), true, true},     // top = -32770: Y itself
        {Moved(kWindow, 32100, 32300), true, true},  // both ways at once
        // The size fits but no frame does; left and top must not be narrowed first.
        {{INT32_MAX - 10, 0, INT32_MAX, 10}, true, true},
        {{0, INT32_MIN, 10, INT32_MIN + 10}, true, true},
        {Moved(kWindow, 65536, 0), true, true},  // would wrap onto the worked example
    };
    const std::int16_t stepCounts[] = {500, 2, 1, 0, -1};
    for (const auto& c : cases) {
        for (std::int16_t n : stepCounts) {
            bool refused = false;
            try {
                EffectFrames frames{c.window, n};
            } catch (const RunTimeError& e) {
                refused = e.What() == kOverflowMessage;
            }
            EXPECT_EQ(refused, !c.sizeFits) << Where(c.window, n);
            for (EffectOrder order : {EffectOrder::Growing, EffectOrder::Shrinking}) {
                const char* direction = order == EffectOrder::Growing ? "growing" : "shrinking";
                const Walk walk = WalkFrames(c.window, n, order);
                if (!c.sizeFits) {
                    EXPECT_TRUE(walk.overflowed) << Where(c.window, n) << ' ' << direction;
                    EXPECT_TRUE(walk.frames.empty()) << Where(c.window, n) << ' ' << direction;
                    continue;
                }
                const Walk want = ReferenceWalk(c.window, n, order);
                if (n == 500) {
                    ASSERT_EQ(want.overflowed, c.framesOverflow) << Where(c.window, n);
                }
                EXPECT_EQ(walk.overflowed, want.overflowed)
                    << Where(c.window, n) << ' ' << direction;
                EXPECT_EQ(walk.frames, want.frames) << Where(c.window, n) << ' ' << direction;
            }
        }
    }
}

TEST(ForEachEffectFrame, TheReferenceAgreesWhereTheWalkOverflowsPartWay) {
    // The table above leans on the reference; here it is held to frames worked out by hand.
    const Walk edge = ReferenceWalk({32760, 0, 32770, 10}, 2, EffectOrder::Growing);
    EXPECT_TRUE(edge.overflowed);
    EXPECT_EQ(edge.frames, (std::vector<EffectFrame>{{32762, 2, 32767, 7}}));
    const Walk moved = ReferenceWalk(Moved(kWindow, 32100, 0), kSteps, EffectOrder::Growing);
    EXPECT_TRUE(moved.overflowed);
    ASSERT_GT(moved.frames.size(), 250u);
    EXPECT_EQ(moved.frames[249], (EffectFrame{32350, 212, 32650, 434}));  // row 250, moved
    EXPECT_EQ(ReferenceWalk(kWindow, kSteps, EffectOrder::Growing).frames.back(), AsFrame(kWindow));
}

TEST(ForEachEffectFrame, TheLargestStepCountEnds) {
    // A 16-bit loop counter would wrap after 32767 and never finish; stop the walk if it runs on.
    struct RanOn {};
    for (EffectOrder order : {EffectOrder::Growing, EffectOrder::Shrinking}) {
        std::int32_t delivered = 0;
        EffectFrame first{}, last{};
        try {
            ForEachEffectFrame(kWindow, INT16_MAX, order, [&](const EffectFrame& f) {
                if (delivered == 0) first = f;
                last = f;
                if (++delivered > INT16_MAX) throw RanOn{};
            });
        } catch (const RanOn&) {}
        EXPECT_EQ(delivered, INT16_MAX);
        EXPECT_EQ(order == EffectOrder::Growing ? last : first, AsFrame(kWindow));
    }
}

}  // namespace
