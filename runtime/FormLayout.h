#pragma once
// The form's window and controls sized and placed from their twips at a DPI, with fonts that fit.

#include <windows.h>

#include "runtime/Dpi.h"  // WM_GETDPISCALEDSIZE, which WindowSizeAtDpi answers
#include "runtime/FormState.h"

// Registers the form's window class with proc and creates the window, hidden, at its size for the
// DPI it opens at: centred on the work area, or with its caption bar kept on it where the window
// is larger.
void CreateFormWindow(FormState& form, WNDPROC proc);

// Creates the controls at their places, in tab order, each with a font its text fits.
void CreateControls(FormState& form);

// Gives the form the pictures loaded for it: the background, and each control its icon.
void TakePictures(FormState& form, FormPictures& pictures) noexcept;

// Loads the background and the controls' pictures at the form's DPI, here and now.
void LoadPictures(FormState& form);

// The outer size the window needs at dpi: its client area from the twips, framed for that DPI.
SIZE WindowSizeAtDpi(const FormState& form, int dpi) noexcept;

// Notes that the system has asked for the window's size at dpi, ahead of a move to that DPI.
void NoteSizeQuery(FormState& form, int dpi) noexcept;

// Lays everything out again at a new DPI, in the rectangle that the system suggests: as given
// where the system asked for the window's size first, else at the window's own size there. A
// change sent while a layout is under way is laid out after it, so the window ends laid out at the
// DPI of the last change. Once a change repeats one laid out already, or after eight moves, the
// window is moved and resized no more: each further change is laid out inside it as it stands.
void LayOutAgain(FormState& form, int dpi, const RECT& suggested);

// The font a control draws its text in.
HFONT FontOf(const FormState& form, const ControlWindow& control) noexcept;
