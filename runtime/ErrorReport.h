#pragma once
// Run-time errors from the system, and the one message box that reports any error to the user.

#include <windows.h>

#include "runtime/core/RunTimeError.h"

// Reads GetLastError() before anything else can overwrite it.
RunTimeError Win32Error(const wchar_t* what, const wchar_t* subject = nullptr,
                        const wchar_t* hint = nullptr) noexcept;

// The error's description, what it concerns, the system's reason and the hint, in a box under
// the given caption, owned by owner (null: none) and brought to the foreground. Input meant for
// the window that failed, queued before the box appears, does not answer the box: the user gets
// to read it.
void ShowRunTimeError(const RunTimeError& error, const wchar_t* caption, HWND owner) noexcept;
