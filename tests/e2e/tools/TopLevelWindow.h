#pragma once
// Finds the launcher's top-level window by its caption, and its controls by their names, both as
// the harness gives them.

#include <windows.h>

#include <string>

#include "Deadline.h"

// The first visible top-level window with exactly this caption, or null.
HWND FindVisibleWindow(const std::wstring& title);

// As FindVisibleWindow, but a missing window ends the command with "not found".
HWND RequireWindow(const std::wstring& title);

// Waits for a visible top-level window titled so (unless the title is empty), or else, where a
// program is named (its exe's file name), for a visible window of that program that no other
// window owns: the program's own window, under another caption.
HWND WaitForWindow(const std::wstring& title, const std::wstring& program,
                   const Deadline& deadline);

// The window's control of that name, from the names the harness gives in GROMEL_CONTROLS
// ("Command1=101;Text1=104"); an unknown name ends the command.
HWND RequireControl(HWND window, const std::wstring& name);

// The name the harness gives the control with that id, or an empty string.
std::string ControlName(int id);

// Keys go to the foreground window and a click only reaches a window on top, so no input
// may be sent before this holds.
void BringToForeground(HWND hwnd, const Deadline& deadline);

DWORD ProcessOf(HWND hwnd);

// The caption of a window, read without sending it a message.
std::wstring CaptionOf(HWND hwnd);

// How the driver's output names a window: the handle as a plain number.
inline long long HandleNumber(HWND hwnd) noexcept {
    return static_cast<long long>(reinterpret_cast<UINT_PTR>(hwnd));
}
