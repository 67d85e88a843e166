#pragma once
// Sends messages to the launcher's windows with a bound on how long its thread may take.

#include <windows.h>

#include <string>

#include "Deadline.h"

// False when the message timed out or the window could not take it; GetLastError says which.
bool TrySend(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, const Deadline& deadline, LRESULT& result);

// As TrySend, but a timeout ends the command with the timeout code and other failures with 1.
LRESULT Send(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, const Deadline& deadline);

// Ends the command after a failed TrySend of msg, given the GetLastError() it left.
[[noreturn]] void ThrowSendFailure(UINT msg, DWORD error, const Deadline& deadline);

// The window's text as the window itself gives it: WM_GETTEXT, which the system marshals
// between processes.
std::wstring SentText(HWND hwnd, const Deadline& deadline);
