#pragma once
// Picture buttons: owner-drawn push buttons with a picture above a centred, wrapped caption.

#include <windows.h>

#include "runtime/Win32Handles.h"

// A picture button's picture is this many pixels square at 96 DPI, scaled with the DPI.
inline constexpr int kPictureSizeAt96 = 32;

struct PictureButtonLook {
    HICON picture;
    int pictureSize;  // pixels, at the window's DPI
    HFONT font;
    int dpi;
    bool isDefault;  // drawn with the default button's dark frame
};

// A picture button's picture, size pixels square: null where it has none or it cannot be
// loaded, and the button then shows its caption alone.
inline UniqueIcon LoadButtonPicture(HINSTANCE hinst, WORD pictureId, int size) noexcept {
    if (!pictureId) return nullptr;
    return UniqueIcon{static_cast<HICON>(
        LoadImageW(hinst, MAKEINTRESOURCEW(pictureId), IMAGE_ICON, size, size, 0))};
}

// Makes a push button created with BS_OWNERDRAW a picture button: its face, drawn whole for
// WM_DRAWITEM, is all it paints, with no erasing before and no frame around it.
void MakePictureButton(HWND button) noexcept;

// Draws the whole face for WM_DRAWITEM; the DC belongs to the system. The caption is the one
// its fit was measured for, whatever the button's window text has become.
void DrawPictureButton(const DRAWITEMSTRUCT& item, const wchar_t* caption,
                       const PictureButtonLook& look) noexcept;

// Whether the caption, in look's font, shows whole on a button of this size: every line and
// every word inside the room beneath the picture, with or without the default button's frame.
bool CaptionFitsPictureButton(HDC measuring, const RECT& button, const wchar_t* caption,
                              const PictureButtonLook& look) noexcept;
