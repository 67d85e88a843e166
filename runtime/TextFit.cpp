// Measuring a text field's text against the field.

#include "runtime/TextFit.h"

bool TextFitsField(HWND field, const wchar_t* text, HDC measuring) noexcept {
    const auto font = reinterpret_cast<HFONT>(SendMessageW(field, WM_GETFONT, 0, 0));
    // The field draws its text inside its formatting rectangle, whose margins follow the font,
    // and cuts off what goes past its right edge.
    RECT format{};
    SendMessageW(field, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    SelectGuard keepFont{measuring, font};
    SIZE extent{};
    TEXTMETRICW metrics{};
    if (!GetTextExtentPoint32W(measuring, text, lstrlenW(text), &extent) ||
        !GetTextMetricsW(measuring, &metrics))
        return false;
    return extent.cx <= format.right - format.left &&
           metrics.tmHeight <= format.bottom - format.top;
}
