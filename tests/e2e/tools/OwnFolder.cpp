// Where a test tool's own exe lies.

#include "OwnFolder.h"

#include <windows.h>

#include "DriverError.h"

std::wstring BesideThisProgram(const wchar_t* name) {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A length of MAX_PATH means the path was cut short.
    if (length == 0 || length >= MAX_PATH) throw Win32Error("GetModuleFileNameW");
    std::wstring beside{path, length};
    return beside.erase(beside.find_last_of(L'\\') + 1) + name;
}
