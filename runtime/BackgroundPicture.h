#pragma once
// The window's background picture: decoded from its JPEG resource, drawn unscaled at the top left.

#include <windows.h>

#include "runtime/core/Picture.h"

// The picture's rows, drawn straight from memory: no bitmap holds a second copy of them.
struct BackgroundPicture {
    BgrRows rows;
};

// Decodes the JPEG and scales it from 96 DPI to dpi. Throws RunTimeError on failure.
BackgroundPicture LoadBackgroundPicture(HINSTANCE hinst, WORD resourceId, int dpi);

// The picture at (0, 0), the background colour wherever it does not reach; only the colour
// while there is no picture yet.
void DrawBackground(HDC hdc, const BackgroundPicture& picture, const RECT& client,
                    HBRUSH back) noexcept;
