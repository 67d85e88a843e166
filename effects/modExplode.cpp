// The explode and implode effects: the frames drawn one after another on the screen's DC.

#include "effects/modExplode.h"

#include "effects/core/ExplodeFrames.h"
#include "runtime/SystemColors.h"
#include "runtime/Win32Handles.h"

namespace {

void DrawEffect(const EffectWindow& window, std::int16_t steps, EffectOrder order) {
    RECT outline{};
    GetWindowRect(window.hwnd, &outline);
    // The size is checked before anything is taken.
    const EffectFrames frames{WindowRect{outline.left, outline.top, outline.right, outline.bottom},
                              steps};

    // Declared before the DC and filled after it, so the DC goes back before the brush is freed.
    UniqueBrush brush;
    const WindowDC screen{nullptr};
    brush.reset(CreateSolidBrush(ResolveColor(window.backColor)));
    const SelectGuard keep{screen.get(), brush.get()};

    // No pause and no message handling between frames: each is drawn over the last.
    ForEachEffectFrame(frames, order, [&](const EffectFrame& f) {
        Rectangle(screen.get(), f.left, f.top, f.right, f.bottom);
    });
}

}  // namespace

void ExplodeEffect(const EffectWindow& window, std::int16_t steps) {
    DrawEffect(window, steps, EffectOrder::Growing);
}

void ImplodeEffect(const EffectWindow& window, std::int16_t steps) {
    DrawEffect(window, steps, EffectOrder::Shrinking);
}
