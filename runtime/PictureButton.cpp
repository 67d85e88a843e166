// Painting of the picture buttons, in the classic three-dimensional button face.

#include "runtime/PictureButton.h"

#include "runtime/FormDescription.h"
#include "runtime/Win32Handles.h"

void DrawPictureButton(const DRAWITEMSTRUCT& item, const PictureButtonLook& look) noexcept {
    const HDC hdc = item.hDC;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    const bool showFocus = (item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT);
    const auto px = [&](int pixelsAt96) { return ScaleForDpi(pixelsAt96, look.dpi); };

    RECT face = item.rcItem;
    if (look.isDefault) {
        FrameRect(hdc, &face, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&face, -1, -1);
    }
    // Fills the face with the system's button colour as well as drawing the edges.
    DrawFrameControl(hdc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));

    RECT content = face;
    InflateRect(&content, -px(2), -px(2));
    if (pressed) OffsetRect(&content, 1, 1);

    const int pictureLeft = content.left + (content.right - content.left - look.pictureSize) / 2;
    const int pictureTop = content.top + px(3);
    DrawIconEx(hdc, pictureLeft, pictureTop, look.picture, look.pictureSize, look.pictureSize, 0,
               nullptr, DI_NORMAL);

    wchar_t caption[64];
    GetWindowTextW(item.hwndItem, caption, ARRAYSIZE(caption));
    RECT text{content.left + px(1), pictureTop + look.pictureSize + px(2), content.right - px(1),
              content.bottom};
    SelectGuard keepFont{hdc, look.font};
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
    DrawTextW(hdc, caption, -1, &text, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);

    if (showFocus) {
        RECT focus = face;
        InflateRect(&focus, -px(3), -px(3));
        DrawFocusRect(hdc, &focus);
    }
}
