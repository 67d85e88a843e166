#pragma once
// The style of a form's window: a fixed size, so no sizing border and no maximise box.

#include <windows.h>

inline constexpr DWORD kFormStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
inline constexpr DWORD kFormExStyle = 0;
