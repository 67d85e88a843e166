// Measuring a text field's text against the field.

#include "runtime/TextFit.h"

bool TextFitsField(HWND field, HDC measuring) noexcept {
    const auto font = reinterpret_cast<HFONT>(SendMessageW(field, WM_GETFONT, 0, 0));
    wchar_t text[256];
    const int length = GetWindowTextW(field, text, ARRAYSIZE(text));
    // The field draws its text inside its formatting rectangle, whose margins follow the font,
    // and cuts off what goes past its right edge.
    RECT format{};
    SendMessageW(field, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    SelectGuard keepFont{measuring, font};
    SIZE extent{};
    TEXTMETRICW metrics{};
    if (!GetTextExtentPoint32W(measuring, text, length, &extent) ||
        !GetTextMetricsW(measuring, &metrics))
        return false;
    return extent.cx <= format.right - format.left &&
           metrics.tmHeight <= format.bottom - format.top;
}
