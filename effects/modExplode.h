#pragma once
// The window's opening and closing animations, drawn straight onto the screen.

#include <windows.h>

#include <cstdint>

#include "runtime/core/FormDescription.h"

inline constexpr std::int16_t kEffectSteps = 500;

// What an effect reads of a window: its place on the screen and its background colour.
struct EffectWindow {
    HWND hwnd;
    ColorValue backColor;
};

// Rectangles in the background colour, growing from the window's centre to its outline.
void ExplodeEffect(const EffectWindow& window, std::int16_t steps);

// The same rectangles, shrinking from the window's outline to its centre.
void ImplodeEffect(const EffectWindow& window, std::int16_t steps);
