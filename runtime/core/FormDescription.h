#pragma once
// How a form is described: settings and controls in twips, and their conversion to pixels.

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::int32_t kTwipsPerInch = 1440;
inline constexpr std::int32_t kDefaultDpi = 96;  // 15 twips per pixel

// A colour value: 0x00BBGGRR, or 0x800000nn for system colour nn.
using ColorValue = std::uint32_t;
inline constexpr ColorValue kSystemColorFlag = 0x80000000u;

struct TwipsRect {
    std::int32_t left, top, width, height;
};

struct PixelRect {
    std::int32_t left, top, right, bottom;
    std::int32_t Width() const noexcept { return right - left; }
    std::int32_t Height() const noexcept { return bottom - top; }
};

enum class ControlKind { PictureButton, TextField };

struct ControlDescription {
    std::uint16_t id;
    ControlKind kind;
    std::int32_t tabIndex;  // the order of creation, and so of the Tab key
    TwipsRect place;
    const wchar_t* text;
    std::uint16_t pictureId;  // 0: none
    const wchar_t* toolTip;   // null: none
    bool isDefault;           // answers to Enter when no other button has the focus
};

constexpr ControlDescription PictureButton(std::uint16_t id, std::int32_t tabIndex, TwipsRect place,
                                           const wchar_t* caption, std::uint16_t pictureId,
                                           bool isDefault = false) noexcept {
    return ControlDescription{
        id, ControlKind::PictureButton, tabIndex, place, caption, pictureId, nullptr, isDefault};
}

constexpr ControlDescription TextField(std::uint16_t id, std::int32_t tabIndex, TwipsRect place,
                                       const wchar_t* text, const wchar_t* toolTip) noexcept {
    return ControlDescription{id, ControlKind::TextField, tabIndex, place, text, 0, toolTip, false};
}

struct FormDescription {
    const wchar_t* caption;
    std::int32_t clientWidth;   // twips
    std::int32_t clientHeight;  // twips
    ColorValue backColor;
    std::uint16_t pictureId;
    std::uint16_t iconId;
    const ControlDescription* controls;
    std::size_t controlCount;  // at most kMaxControls
};

inline constexpr std::size_t kMaxControls = 8;

// The controls by tab index; those with equal indexes keep the order they are listed in.
// Takes the first kMaxControls controls at most.
struct TabOrder {
    std::array<const ControlDescription*, kMaxControls> controls{};
    std::size_t count = 0;
};
TabOrder ControlsInTabOrder(const FormDescription& form) noexcept;

// Twips to pixels at a given DPI, rounded to the nearest pixel (exact at 96 DPI for our layout).
std::int32_t TwipsToPixels(std::int32_t twips, std::int32_t dpi) noexcept;

// Edges are converted one by one, so neighbours that touch in twips touch in pixels.
PixelRect ToPixels(const TwipsRect& twips, std::int32_t dpi) noexcept;

// Pixels at 96 DPI to pixels at dpi, for artwork drawn at 96 DPI.
std::int32_t ScaleForDpi(std::int32_t pixels, std::int32_t dpi) noexcept;

constexpr bool IsSystemColor(ColorValue color) noexcept {
    return (color & 0xFFFFFF00u) == kSystemColorFlag;
}
constexpr int SystemColorIndex(ColorValue color) noexcept {
    return static_cast<int>(color & 0xFFu);
}
