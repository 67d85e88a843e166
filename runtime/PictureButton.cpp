// Painting of the picture buttons, in the classic three-dimensional button face.

#include "runtime/PictureButton.h"

#include "runtime/Win32Handles.h"
#include "runtime/core/FormDescription.h"

namespace {

constexpr UINT kCaptionFormat = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;

struct FaceLayout {
    RECT face;  // inside the default button's frame, if any
    POINT picture;
    RECT caption;  // the room for the caption beneath the picture
};

FaceLayout LayOutFace(const RECT& button, const PictureButtonLook& look, bool pressed) noexcept {
    const auto px = [&](int pixelsAt96) { return ScaleForDpi(pixelsAt96, look.dpi); };
    FaceLayout layout{button, {}, {}};
    if (look.isDefault) InflateRect(&layout.face, -1, -1);
    RECT content = layout.face;
    InflateRect(&content, -px(2), -px(2));
    if (pressed) OffsetRect(&content, 1, 1);
    layout.picture.x = content.left + (content.right - content.left - look.pictureSize) / 2;
    layout.picture.y = content.top + px(3);
    layout.caption = RECT{content.left + px(1), layout.picture.y + look.pictureSize + px(2),
                          content.right - px(1), content.bottom};
    return layout;
}

// The system's button procedure, the same for every button of the process.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): set once, for all buttons
WNDPROC g_buttonProc = nullptr;

// The face covers every pixel of the button, which has no border: erasing it first, or painting
// a frame that is not there, would only cost time and show the background for a moment.
LRESULT CALLBACK PictureButtonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    switch (msg) {
    case WM_NCPAINT: return 0;
    case WM_ERASEBKGND: return TRUE;
    }
    return CallWindowProcW(g_buttonProc, hwnd, msg, wp, lp);
}

}  // namespace

void MakePictureButton(HWND button) noexcept {
    // Subclassed, not a class of its own: a screen reader knows a button by its class name.
    const LONG_PTR previous =
        SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PictureButtonProc));
    if (previous && !g_buttonProc) g_buttonProc = reinterpret_cast<WNDPROC>(previous);
}

void DrawPictureButton(const DRAWITEMSTRUCT& item, const wchar_t* caption,
                       const PictureButtonLook& look) noexcept {
    const HDC hdc = item.hDC;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    const bool showFocus = (item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT);
    FaceLayout layout = LayOutFace(item.rcItem, look, pressed);

    if (look.isDefault) FrameRect(hdc, &item.rcItem, GetSysColorBrush(COLOR_WINDOWFRAME));
    // Fills the face with the system's button colour as well as drawing the edges.
    DrawFrameControl(hdc, &layout.face, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    DrawIconEx(hdc, layout.picture.x, layout.picture.y, look.picture, look.pictureSize,
               look.pictureSize, 0, nullptr, DI_NORMAL);

    SelectGuard keepFont{hdc, look.font};
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
    DrawTextW(hdc, caption, -1, &layout.caption, kCaptionFormat);

    if (showFocus) {
        RECT focus = layout.face;
        const int inset = ScaleForDpi(3, look.dpi);
        InflateRect(&focus, -inset, -inset);
        DrawFocusRect(hdc, &focus);
    }
}

bool CaptionFitsPictureButton(HDC measuring, const RECT& button, const wchar_t* caption,
                              const PictureButtonLook& look) noexcept {
    // The default button's frame leaves the least room, and any button is the default while it
    // has the focus.
    PictureButtonLook framed = look;
    framed.isDefault = true;
    const RECT room = LayOutFace(button, framed, false).caption;
    RECT needed{0, 0, room.right - room.left, 0};
    SelectGuard keepFont{measuring, look.font};
    // A word wider than the room widens the rectangle instead of breaking.
    if (!DrawTextW(measuring, caption, -1, &needed, kCaptionFormat | DT_CALCRECT)) return false;
    return needed.right <= room.right - room.left && needed.bottom <= room.bottom - room.top;
}
