#pragma once
// Picture buttons: owner-drawn push buttons with a picture above a centred, wrapped caption.

#include <windows.h>

struct PictureButtonLook {
    HICON picture;
    int pictureSize;  // pixels, at the window's DPI
    HFONT font;
    int dpi;
    bool isDefault;  // drawn with the default button's dark frame
};

// Draws the whole face for WM_DRAWITEM; the DC belongs to the system.
void DrawPictureButton(const DRAWITEMSTRUCT& item, const PictureButtonLook& look) noexcept;
