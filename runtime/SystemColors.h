#pragma once
// Colour values as the system paints them: a system colour reference becomes today's RGB.

#include <windows.h>

#include "runtime/core/FormDescription.h"

// Read at the moment of drawing, so a change of the user's colours is followed.
inline COLORREF ResolveColor(ColorValue color) noexcept {
    return IsSystemColor(color) ? GetSysColor(SystemColorIndex(color))
                                : static_cast<COLORREF>(color);
}
