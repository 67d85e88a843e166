// The launcher window's description: its texts and its pixels at 96 DPI as designed, its scaling,
// its tab order and the layout's promises.

#include "launcher/core/Form1Description.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExpectedFacts.h"

namespace {

// The description's control with a fact's id; the test fails, naming the fact, where it has none.
const ControlDescription* Described(const facts::Control& c) {
    // The search goes by id, and the first match wins. The pointer leads into kForm1's own array,
    // so the caller has nothing to free.
    for (std::size_t i = 0; i < kForm1.controlCount; ++i) {
        if (kForm1.controls[i].id == c.id) return &kForm1.controls[i];
    }
    ADD_FAILURE() << "kForm1 has no control " << c.name << " (id " << c.id << "), "
                  << facts::kWhere;
    // ADD_FAILURE records the failure without leaving the test, so callers must check for null;
    // they skip that control and still compare the rest.
    return nullptr;
}

std::wstring TextOf(const wchar_t* text) { return text ? text : L"(none)"; }

// The window class that the runtime makes for a kind of control.
std::string WindowClassOf(ControlKind kind) {
    // Every kind but PictureButton counts as "edit", so a new kind of control needs its own branch
    // here.
    return kind == ControlKind::PictureButton ? "button" : "edit";
}

// The loop runs over the facts, so it sees only controls that have one; the tab order test below
// compares the whole list of ids.
TEST(Form1Description, TheWindowAndEachControlShowWhatTheDesignSays) {
    // As std::wstring the captions compare by their characters, not by address.
    EXPECT_EQ(std::wstring{kForm1.caption}, facts::kCaption) << facts::kWhere;
    for (const facts::Control& c : facts::kControls) {
        const ControlDescription* d = Described(c);
        if (!d) continue;
        EXPECT_EQ(WindowClassOf(d->kind), c.kind) << c.name << "'s kind, " << facts::kWhere;
        EXPECT_EQ(TextOf(d->text), TextOf(c.text)) << c.name << "'s text, " << facts::kWhere;
        EXPECT_EQ(TextOf(d->toolTip), TextOf(c.toolTip))
            << c.name << "'s tooltip, " << facts::kWhere;
        EXPECT_EQ(d->isDefault, c.isDefault)
            << c.name << " as the default button, " << facts::kWhere;
    }
}

TEST(Form1Description, ControlsLandOnTheirDesignedPixelsAt96Dpi) {
    // 1440 twips an inch over 96 DPI make 15 twips a pixel, so a width of 1215 twips is 81 pixels.
    constexpr std::int32_t kTwipsPerPixel = kTwipsPerInch / kDefaultDpi;
    for (const facts::Control& c : facts::kControls) {
        const ControlDescription* d = Described(c);
        if (!d) continue;
        const PixelRect got = ToPixels(d->place, kDefaultDpi);
        EXPECT_EQ(got.left, c.left / kTwipsPerPixel) << c.name << ", " << facts::kWhere;
        EXPECT_EQ(got.top, c.top / kTwipsPerPixel) << c.name << ", " << facts::kWhere;
        // The far edge comes from the sum, not from a width converted by itself: 1920 + 1215 =
        // 3135 twips is pixel 209.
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

// The expected pixels above come from integer division, which cuts off, while TwipsToPixels rounds
// to nearest. The two agree for certain only without a remainder: 1225 twips would be 81 by
// division but 82 rounded.
TEST(Form1Description, EveryTwipsValueDividesExactlyIntoPixels) {
    auto exact = [](std::int32_t twips) { return twips % (kTwipsPerInch / kDefaultDpi) == 0; };
    EXPECT_TRUE(exact(kForm1.clientWidth) && exact(kForm1.clientHeight));
    for (std::size_t i = 0; i < kForm1.controlCount; ++i) {
        const TwipsRect& t = kForm1.controls[i].place;
        EXPECT_TRUE(exact(t.left) && exact(t.top) && exact(t.width) && exact(t.height))
            << "control " << kForm1.controls[i].id;
    }
}

// Only the first order.count entries are read. The ids are copied out, so the result no longer
// depends on the form or its controls.
std::vector<std::uint16_t> IdsInTabOrder(const FormDescription& form) {
    const TabOrder order = ControlsInTabOrder(form);
    std::vector<std::uint16_t> ids;
    for (std::size_t i = 0; i < order.count; ++i) ids.push_back(order.controls[i]->id);
    return ids;
}

// The form is handed a bare pointer and a count, so the caller's array must stay alive for as long
// as the form is read.
FormDescription FormWith(const ControlDescription* controls, std::size_t count) {
    return FormDescription{L"", 0, 0, 0, 0, 0, controls, count};
}

// Only the id and the tab index matter to the ordering tests; the other members get neutral
// values.
ControlDescription ControlAt(std::uint16_t id, std::int32_t tabIndex) {
    return ControlDescription{id, ControlKind::TextField, tabIndex, {}, L"", 0, nullptr, false};
}

// The expected order is simply the order in which facts::kControls lists its entries, so that
// table must be kept in tab order, with the control that gets the focus first.
TEST(Form1Description, TheFocusStartsOnTheFirstControlAndTabVisitsTheOthersInTheirOrder) {
    std::vector<std::uint16_t> want;
    for (const facts::Control& c : facts::kControls) want.push_back(c.id);
    EXPECT_EQ(IdsInTabOrder(kForm1), want) << "the controls' ids in tab order, " << facts::kWhere;
}

// Controls that share a tab index must keep their listing order: in the third case 2 and 4 share
// index 0 and come first, then 1 and 3 with index 1. Indexes compare as signed numbers, so -1
// comes before 5. An empty list gives no ids.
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
    // Tab indexes fall as ids rise: id 1 gets kMaxControls + 1, id kMaxControls gets 2, and the
    // two surplus controls get 1 and 0. Were the surplus sorted in, it would take the front
    // places.
    for (std::uint16_t id = 1; id <= kMaxControls + 2; ++id)
        listed.push_back(ControlAt(id, static_cast<std::int32_t>(kMaxControls + 2 - id)));
    const TabOrder order = ControlsInTabOrder(FormWith(listed.data(), listed.size()));
    // This must stop the test on failure, because the lines below read up to entry kMaxControls -
    // 1.
    ASSERT_EQ(order.count, kMaxControls);
    // Only the listed first kMaxControls take part: the last of them has the lowest tab index.
    EXPECT_EQ(order.controls[0]->id, kMaxControls);
    EXPECT_EQ(order.controls[kMaxControls - 1]->id, 1u);
}

TEST(Form1Description, EveryControlStandsInsideTheClientAreaAndOverlapsNoOther) {
    const std::int32_t width = TwipsToPixels(kForm1.clientWidth, kDefaultDpi);
    const std::int32_t height = TwipsToPixels(kForm1.clientHeight, kDefaultDpi);
    for (std::size_t i = 0; i < kForm1.controlCount; ++i) {
        const PixelRect r = ToPixels(kForm1.controls[i].place, kDefaultDpi);
        // Right and bottom are exclusive edges, so they may equal the client size. The strict
        // comparisons also turn away a control without width or height.
        EXPECT_TRUE(0 <= r.left && r.left < r.right && r.right <= width && 0 <= r.top &&
                    r.top < r.bottom && r.bottom <= height)
            << "control " << kForm1.controls[i].id;
        // Starting at i + 1 checks each pair once and never a control against itself.
        for (std::size_t j = i + 1; j < kForm1.controlCount; ++j) {
            const PixelRect o = ToPixels(kForm1.controls[j].place, kDefaultDpi);
            // Two rectangles are apart when one ends at or before the other's start on either
            // axis; touching edges are allowed.
            EXPECT_TRUE(r.right <= o.left || o.right <= r.left || r.bottom <= o.top ||
                        o.bottom <= r.top)
                << "controls " << kForm1.controls[i].id << " and " << kForm1.controls[j].id;
        }
    }
}

TEST(FormDescription, ScalingKeepsTouchingEdgesTogetherAndRoundsToNearest) {
    // 1215 twips at 120 DPI is 101.25 pixels; a right edge from width would drift from the left
    // edge.
    const struct {
        // Halves round away from zero: 8985 twips at 144 DPI are 898.5 pixels and give 899, and 6
        // and -6 twips at 120 DPI are half a pixel and give 1 and -1. Rounding ties to even would
        // give 898 and 0.
        std::int32_t twips, dpi, want;
    } cases[] = {
        {1215, 96, 81},   {1215, 120, 101}, {1215, 144, 122}, {1215, 192, 162}, {8985, 144, 899},
        {6675, 144, 668}, {6, 120, 1},      {-6, 120, -1},    {0, 144, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TwipsToPixels(c.twips, c.dpi), c.want) << c.twips << " twips at " << c.dpi;

    // The right edge is 3135 twips, 261.25 pixels at 120 DPI, so 261. A neighbour whose left edge
    // is at 3135 twips gets the same number, which leaves neither gap nor overlap.
    const PixelRect r = ToPixels({1920, 5040, 1215, 1095}, 120);
    EXPECT_EQ(r.right, TwipsToPixels(1920 + 1215, 120));
    // ScaleForDpi starts from pixels at 96 DPI, not from twips: 32 * 144 / 96 = 48.
    EXPECT_EQ(ScaleForDpi(32, 144), 48);
    EXPECT_EQ(ScaleForDpi(616, 120), 770);
}

// A reference has the top bit set and its index in the lowest byte, with nothing between:
// 0x80000012 gives 0x12, which is 18.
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
        // The index is compared only for system colours; the 0 in the other rows is a filler that
        // is never read.
        if (c.system) {
            EXPECT_EQ(SystemColorIndex(c.value), c.index) << std::hex << c.value;
        }
    }
}

}  // namespace
