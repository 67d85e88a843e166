#pragma once
// Files that the test tools keep beside themselves, such as the DLLs they load into the launcher.

#include <string>

// The full name of a file in the folder of this tool's exe. Throws Win32Error.
std::wstring BesideThisProgram(const wchar_t* name);
