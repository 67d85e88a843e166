// Where the window first opens: centred, or with its caption bar on the work area when too big.

#include "runtime/core/Placement.h"

#include <gtest/gtest.h>

namespace {

// Runs a table of work areas and window sizes through the placement and compares all four edges of
// the result. Each axis is settled by itself: spare room is halved, and a window larger than the
// area starts at the area's near edge. The size is kept, so what does not fit runs over on the
// right or at the bottom.
TEST(PlaceOnWorkArea, CentresWhatFitsAndKeepsTheCaptionOfWhatDoesNotOnTheWorkArea) {
    const struct {
        const char* what;
        PixelRect work;
        std::int32_t width, height;
        // Edges, not a size: in the odd case the spare 395 and 129 halve to 197 and 64, and adding
        // 605 and 471 gives 802 and 535.
        PixelRect want;
    } cases[] = {
        {"100 % on 1024 x 768", {0, 0, 1024, 768}, 605, 470, {209, 149, 814, 619}},
        {"a taskbar on the left and at the top",
         {60, 40, 1024, 768},
         605,
         470,
         {239, 169, 844, 639}},
        {"an odd room rounds towards the work area's start",
         {0, 0, 1000, 600},
         605,
         471,
         {197, 64, 802, 535}},
        {"exactly the work area's size", {0, 0, 1366, 728}, 1366, 728, {0, 0, 1366, 728}},
        {"200 % on 1366 x 768: too tall", {0, 0, 1366, 728}, 1208, 932, {79, 0, 1287, 932}},
        {"300 % on 1024 x 768: too wide and too tall",
         {0, 0, 1024, 768},
         1805,
         1359,
         {0, 0, 1805, 1359}},
        {"a monitor left of the primary one",
         {-1920, 0, 0, 1040},
         2000,
         470,
         {-1920, 285, 80, 755}},
    };
    for (const auto& c : cases) {
        const PixelRect got = PlaceOnWorkArea(c.work, c.width, c.height);
        EXPECT_EQ(got.left, c.want.left) << c.what;
        EXPECT_EQ(got.top, c.want.top) << c.what;
        EXPECT_EQ(got.right, c.want.right) << c.what;
        EXPECT_EQ(got.bottom, c.want.bottom) << c.what;
    }
}

}  // namespace
