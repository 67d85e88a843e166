#pragma once
// The window's own icons, small (its caption) and large (Alt+Tab, the taskbar): the application
// icon's frames for the window's DPI.

#include <windows.h>

#include "runtime/Win32Handles.h"

struct FormState;

struct WindowIcons {
    int dpi = 0;  // the DPI they are for, or 0
    UniqueIcon smallIcon;
    UniqueIcon largeIcon;
};

// The icon's frames at the sizes Windows gives a window's small and large icons at dpi. A frame
// that cannot be loaded is null.
WindowIcons LoadWindowIcons(HINSTANCE hinst, WORD iconId, int dpi) noexcept;

// Gives the form's window its icons for the form's DPI: those the form holds where they are for
// it, else ones loaded now. The window lets go of those it had before they are destroyed; where a
// frame cannot be loaded, it keeps the one it has.
void GiveWindowIcons(FormState& form) noexcept;
