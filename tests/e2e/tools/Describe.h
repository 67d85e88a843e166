#pragma once
// The launcher's window seen from outside: geometry, controls, focus, tab order, tooltip.

#include <windows.h>

#include <string>

#include "Deadline.h"

std::string DescribeWindow(HWND hwnd, const Deadline& deadline);
