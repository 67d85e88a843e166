#pragma once
// The DPI a window is shown at, and the metrics and font that go with it, on Windows 7 and later.

#include <windows.h>

#include "runtime/Win32Handles.h"

// Sent from Windows 10 1703 on, which our oldest headers' Windows version leaves out.
#ifndef WM_GETDPISCALEDSIZE
#define WM_GETDPISCALEDSIZE 0x02E4
#endif

// The DPI that windows open at on the primary monitor, before they have one of their own.
int SystemDpi() noexcept;

// The window's own DPI where the system tracks it per monitor, the system DPI otherwise.
int DpiOfWindow(HWND hwnd) noexcept;

// Has the system draw the frame of a top-level window at the window's DPI, from Windows 10 1607
// on: per-monitor awareness of the first kind draws it at the system's metrics unless the window
// asks, in its WM_NCCREATE, and the second kind (1703 on) draws it so anyway.
void ScaleFrameWithDpi(HWND hwnd) noexcept;

// The outer size of a window whose client area is clientWidth x clientHeight at dpi.
SIZE WindowSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle,
                         int dpi) noexcept;

// The default interface font, at dpi.
LOGFONTW InterfaceFont(int dpi) noexcept;
