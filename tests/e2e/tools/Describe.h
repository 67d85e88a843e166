#pragma once
// The launcher's window seen from outside: geometry, controls, focus, tab order, tooltip.

#include <windows.h>

#include <string>

#include "Deadline.h"
#include "Json.h"

std::string DescribeWindow(HWND hwnd, const Deadline& deadline);

// A rectangle as every command prints it: {left, top, right, bottom}.
Json RectJson(const RECT& rc);
