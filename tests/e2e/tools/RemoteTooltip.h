#pragma once
// Reads the tools of another process's tooltip controls.

#include <windows.h>

#include <string>
#include <vector>

#include "Deadline.h"

struct ToolTipTool {
    HWND target;  // the window the tool is attached to
    UINT flags;
    std::wstring text;
};

// Every tool of every tooltip control that thread tid of process pid owns.
std::vector<ToolTipTool> ReadThreadToolTips(DWORD pid, DWORD tid, const Deadline& deadline);
