#pragma once
// The rectangles of the window's explode/implode animation: frame i of n, centred on the window.

#include <cstdint>

// The window's outer rectangle in screen coordinates; right and bottom are exclusive.
struct WindowRect {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

struct EffectFrame {
    std::int16_t left;
    std::int16_t top;
    std::int16_t right;
    std::int16_t bottom;
};

inline bool operator==(const EffectFrame& a, const EffectFrame& b) noexcept {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline bool operator!=(const EffectFrame& a, const EffectFrame& b) noexcept { return !(a == b); }

// Growing runs from the smallest frame out to the window, Shrinking back in.
enum class EffectOrder { Growing, Shrinking };

// The window's size is formed and checked once; each frame is computed on demand.
// Every 16-bit step is checked and throws RunTimeError{kOverflowMessage} instead of wrapping.
class EffectFrames {
public:
    // Throws when the width or height does not fit 16 bits, even when there are no steps.
    EffectFrames(const WindowRect& window, std::int16_t steps);

    // The number of frames: the step count, or 0 when it is below 1.
    std::int16_t Count() const noexcept { return steps_ < 1 ? std::int16_t{0} : steps_; }

    // Frame i of Count(), for 1 <= i <= Count(); frame Count() is the window itself.
    EffectFrame Frame(std::int16_t i) const;

private:
    std::int32_t left_;
    std::int32_t top_;
    std::int16_t width_;
    std::int16_t height_;
    std::int16_t steps_;
};

// Calls onFrame(const EffectFrame&) for each frame in the given order. An overflow throws
// from the frame that causes it, after the frames before it have been delivered.
template <class OnFrame>
void ForEachEffectFrame(const EffectFrames& frames, EffectOrder order, OnFrame&& onFrame) {
    // The counter is 32-bit so that a count of 32767 ends instead of wrapping.
    const std::int32_t count = frames.Count();
    if (order == EffectOrder::Growing) {
        for (std::int32_t i = 1; i <= count; ++i)
            onFrame(frames.Frame(static_cast<std::int16_t>(i)));
    } else {
        for (std::int32_t i = count; i >= 1; --i)
            onFrame(frames.Frame(static_cast<std::int16_t>(i)));
    }
}

// The same, checking the window's size first; it throws before any frame if that overflows.
template <class OnFrame>
void ForEachEffectFrame(const WindowRect& window, std::int16_t steps, EffectOrder order,
                        OnFrame&& onFrame) {
    ForEachEffectFrame(EffectFrames{window, steps}, order, onFrame);
}
