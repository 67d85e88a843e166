// The launcher window's description: its pixels at 96 DPI, its scaling, its tab order and the
// layout's promises.

#include "launcher/core/Form1Description.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExpectedFacts.h"
#include "resources/resource.h"

namespace {

// Searches by id, so the tests do not depend on the order in which the form lists its controls. An
// unknown id throws, as there is no control to refer to, and the exception fails the calling test.
const ControlDescription& Control(std::uint16_t id) {
    for (std::size_t i = 0; i < kForm1.controlCount; ++i) {
        if (kForm1.controls[i].id == id) return kForm1.controls[i];
    }
    throw std::string("no control");
}

PixelRect At96(std::uint16_t id) { return ToPixels(Control(id).place, kDefaultDpi); }

// The right and bottom edges are summed in twips before the division, as left + width and top +
// height. At 96 DPI a pixel is 15 twips, so 1215 twips make 81 pixels.
TEST(Form1Description, ControlsLandOnTheirDesignedPixelsAt96Dpi) {
    constexpr std::int32_t kTwipsPerPixel = kTwipsPerInch / kDefaultDpi;
    for (const facts::Control& c : facts::kControls) {
        const PixelRect got = At96(c.id);
        EXPECT_EQ(got.left, c.left / kTwipsPerPixel) << c.name << ", " << facts::kWhere;
        EXPECT_EQ(got.top, c.top / kTwipsPerPixel) << c.name << ", " << facts::kWhere;
        EXPECT_EQ(got.right, (c.left + c.width) / kTwipsPerPixel)
            << c.name << ", " << facts::kWhere;
        EXPECT_EQ(got.bottom, (c.top + c.height) / kTwipsPerPixel)
            << c.name << ", " << facts::kWhere;
    }
    EXPECT_EQ(TwipsToPixels(kForm1.clientWidth, kDefaultDpi),
              facts::kClientWidthTwips / kTwipsPerPixel)
        << facts::kWhere;
    EXPECT_EQ(TwipsToPixels(kForm1.clientHeight, kDefaultDpi),
              facts::kClientHeightTwips / kTwipsPerPixel)
        << facts::kWhere;
}

// The integer division in the expected pixels above would drop a remainder unseen, so the form's
// own values are held to whole pixels here. With left and width both exact, the right edge is
// exact too.
TEST(Form1Description, EveryTwipsValueDividesExactlyIntoPixels) {
    auto exact = [](std::int32_t twips) { return twips % (kTwipsPerInch / kDefaultDpi) == 0; };
    EXPECT_TRUE(exact(kForm1.clientWidth) && exact(kForm1.clientHeight));
    for (std::size_t i = 0; i < kForm1.controlCount; ++i) {
        const TwipsRect& t = kForm1.controls[i].place;
        EXPECT_TRUE(exact(t.left) && exact(t.top) && exact(t.width) && exact(t.height))
            << "control " << kForm1.controls[i].id;
    }
}

// Returns plain ids so that a whole order is compared at once; a control that is missing, extra or
// repeated then shows up as well as one out of place.
std::vector<std::uint16_t> IdsInTabOrder(const FormDescription& form) {
    const TabOrder order = ControlsInTabOrder(form);
    std::vector<std::uint16_t> ids;
    for (std::size_t i = 0; i < order.count; ++i) ids.push_back(order.controls[i]->id);
    return ids;
}

// The description is given the caller's array by pointer, so that array must outlive each use of
// it.
FormDescription FormWith(const ControlDescription* controls, std::size_t count) {
    return FormDescription{L"", 0, 0, 0, 0, 0, controls, count};
}

// Apart from id and tab index, these controls are all alike, so nothing else about them can
// influence the order.
ControlDescription ControlAt(std::uint16_t id, std::int32_t tabIndex) {
    return ControlDescription{id, ControlKind::TextField, tabIndex, {}, L"", 0, nullptr, false};
}

// The expected facts must list their controls in tab order, since their listing order is taken as
// the wanted one.
TEST(Form1Description, TheFocusStartsOnTheFirstControlAndTabVisitsTheOthersInTheirOrder) {
    std::vector<std::uint16_t> want;
    for (const facts::Control& c : facts::kControls) want.push_back(c.id);
    EXPECT_EQ(IdsInTabOrder(kForm1), want) << facts::kWhere;
}

// Equal tab indexes keep their listing order: in the row of ties, ids 2 and 4 share index 0 and
// come first, then 1 and 3 with index 1. A negative index sorts before 0, and an empty form gives
// an empty order.
TEST(ControlsInTabOrder, OrdersByTabIndexWhateverTheListingOrder) {
    const struct {
        std::vector<ControlDescription> listed;
        std::vector<std::uint16_t> want;
    } cases[] = {
        {{ControlAt(1, 2), ControlAt(2, 0), ControlAt(3, 1)}, {2, 3, 1}},
        {{ControlAt(1, 5), ControlAt(2, -1)}, {2, 1}},
        {{ControlAt(1, 1), ControlAt(2, 0), ControlAt(3, 1), ControlAt(4, 0)},
         {2, 4, 1, 3}},  // ties
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IdsInTabOrder(FormWith(c.listed.data(), c.listed.size())), c.want)
            << c.listed.size() << " controls";
}

TEST(ControlsInTabOrder, TakesNoMoreControlsThanAFormHolds) {
    std::vector<ControlDescription> listed;
    // The tab index falls as the id rises: id 1 gets kMaxControls + 1, id kMaxControls gets 2, and
    // the two surplus controls get 1 and 0. Sorting before cutting would therefore put the surplus
    // ones first.
    for (std::uint16_t id = 1; id <= kMaxControls + 2; ++id)
        listed.push_back(ControlAt(id, static_cast<std::int32_t>(kMaxControls + 2 - id)));
    const TabOrder order = ControlsInTabOrder(FormWith(listed.data(), listed.size()));
    // Stops the test on a wrong count, because the checks below index the array by it.
    ASSERT_EQ(order.count, kMaxControls);
    // Only the listed first kMaxControls take part: the last of them has the lowest tab index.
    EXPECT_EQ(order.controls[0]->id, kMaxControls);
    EXPECT_EQ(order.controls[kMaxControls - 1]->id, 1u);
}

TEST(Form1Description, ButtonRowAndTextFieldShareOneCentreLineAndFitTheClientArea) {
    const PixelRect one = At96(IDC_COMMAND1), two = At96(IDC_COMMAND2), three = At96(IDC_COMMAND3);
    const PixelRect text = At96(IDC_TEXT1);
    EXPECT_EQ(two.left - one.right, 31);
    EXPECT_EQ(three.left - two.right, 23);
    EXPECT_EQ(one.left - text.left, 16);
    // With the check before it, this makes the text field reach 16 pixels beyond the button row on
    // either side.
    EXPECT_EQ(text.right - three.right, 16);
    // The text field lies wholly in the band below the 404-row picture.
    EXPECT_GE(text.top, 404);
    EXPECT_LE(text.bottom, 445);
    for (const PixelRect& r : {one, two, three, text}) {
        EXPECT_GE(r.left, 0);
        EXPECT_LE(r.right, 599);
        EXPECT_LE(r.bottom, 445);
    }
}

// Halves go away from zero here, unlike in RoundHalfEven: 8985 twips at 144 DPI are 898.5 pixels
// and give 899, and -6 twips at 120 DPI are -0.5 and give -1.
TEST(FormDescription, ScalingKeepsTouchingEdgesTogetherAndRoundsToNearest) {
    // 1215 twips at 120 DPI is 101.25 pixels; a right edge from width would drift from the left
    // edge.
    const struct {
        std::int32_t twips, dpi, want;
    } cases[] = {
        {1215, 96, 81},   {1215, 120, 101}, {1215, 144, 122}, {1215, 192, 162}, {8985, 144, 899},
        {6675, 144, 668}, {6, 120, 1},      {-6, 120, -1},    {0, 144, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TwipsToPixels(c.twips, c.dpi), c.want) << c.twips << " twips at " << c.dpi;

    // The right edge comes from 1920 + 1215 = 3135 twips, which is 261.25 pixels and gives 261. A
    // neighbour that starts at 3135 twips lands on the same pixel, so no gap or overlap appears.
    const PixelRect r = ToPixels({1920, 5040, 1215, 1095}, 120);
    EXPECT_EQ(r.right, TwipsToPixels(1920 + 1215, 120));
    // ScaleForDpi starts from pixels at 96 DPI, not from twips: 32 * 144 / 96 = 48.
    EXPECT_EQ(ScaleForDpi(32, 144), 48);
    EXPECT_EQ(ScaleForDpi(616, 120), 770);
}

// A system colour has the top bit set and its index in the low byte, with the bits between them
// clear. 0x80000100 has the top bit but also bit 8, so it is refused rather than read as index 0.
TEST(ColorValue, SystemColourReferencesAreToldApartFromRgbValues) {
    const struct {
        ColorValue value;
        bool system;
        int index;
    } cases[] = {
        {0x80000012u, true, 18},  // COLOR_BTNTEXT
        {0x80000000u, true, 0},  {0x800000FFu, true, 255}, {0x00FFFFFFu, false, 0},  // white
        {0x00000012u, false, 0},  // a dark red, not system colour 18
        {0x80000100u, false, 0},  // neither: bits beyond the index are set
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsSystemColor(c.value), c.system) << std::hex << c.value;
        // The index has a meaning only for a system colour, so the 0 in the other rows is never
        // compared.
        if (c.system) {
            EXPECT_EQ(SystemColorIndex(c.value), c.index) << std::hex << c.value;
        }
    }
}

}  // namespace
