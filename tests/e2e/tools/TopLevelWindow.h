#pragma once
// Finds the launcher's top-level window by its caption, and its controls by their names.

#include <windows.h>

#include <string>

#include "Deadline.h"

// The first visible top-level window with exactly this caption, or null.
HWND FindVisibleWindow(const std::wstring& title);

// As FindVisibleWindow, but a missing window ends the command with "not found".
HWND RequireWindow(const std::wstring& title);

HWND WaitForWindow(const std::wstring& title, const Deadline& deadline);

// Command1, Command2, Command3 or Text1 of the window; any other name ends the command.
HWND RequireControl(HWND window, const std::wstring& name);

// Keys go to the foreground window and a click only reaches a window on top, so no input
// may be sent before this holds.
void BringToForeground(HWND hwnd, const Deadline& deadline);

DWORD ProcessOf(HWND hwnd);

// How the driver's output names a window: the handle as a plain number.
inline long long HandleNumber(HWND hwnd) noexcept {
    return static_cast<long long>(reinterpret_cast<UINT_PTR>(hwnd));
}
