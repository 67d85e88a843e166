#pragma once
// Run-time errors from the system, and the one message box that reports any error to the user.

#include "runtime/RunTimeError.h"

// Reads GetLastError() before anything else can overwrite it.
RunTimeError Win32Error(const wchar_t* what, const wchar_t* subject = nullptr) noexcept;

// The error's description, what it concerns and the system's reason, in a box with no owner
// window under the given caption.
void ShowRunTimeError(const RunTimeError& error, const wchar_t* caption) noexcept;
