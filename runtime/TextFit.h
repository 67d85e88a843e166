#pragma once
// Fonts that fit: at some DPIs the default interface font, rounded to whole pixels and hinted,
// is wider than the control it labels, so a control's text may need a smaller size of it.

#include <windows.h>

#include "runtime/Win32Handles.h"

// fits(font) says whether a control's text shows whole in that font.
template <class Fits>
UniqueFont LargestFontThatFits(const LOGFONTW& full, Fits&& fits);

// Whether a one-line text field shows all of text in the font it has been given: the whole line
// inside the field's formatting rectangle.
bool TextFitsField(HWND field, const wchar_t* text, HDC measuring) noexcept;

// ---- implementation ----

template <class Fits>
UniqueFont LargestFontThatFits(const LOGFONTW& full, Fits&& fits) {
    // Measured size by size: glyph widths follow the hinting at each height, not the height.
    const LONG fullHeight = full.lfHeight < 0 ? -full.lfHeight : full.lfHeight;
    const LONG sign = full.lfHeight < 0 ? -1 : 1;
    LOGFONTW candidate = full;
    UniqueFont font;
    for (LONG height = fullHeight; height >= 1; --height) {
        candidate.lfHeight = sign * height;
        font.reset(CreateFontIndirectW(&candidate));
        if (!font || fits(font.get())) break;
    }
    return font;
}
