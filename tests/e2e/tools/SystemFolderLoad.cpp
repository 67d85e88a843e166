// Loads a DLL the way the launcher loads comctl32, but without LoadDllsFromSystemFolderOnly, so
// that only the loading call keeps it to the system folder, as on Windows 7 without KB2533623.
//
//   system-folder-load call NAME   through LoadSystemLibrary
//   system-folder-load path NAME   through its fallback for that Windows, by the full name
//
// Prints the full name of the module that came, or why none did.

#include <windows.h>

#include <string>

#include "runtime/SystemLibrary.h"

namespace {

void Print(const std::wstring& text) {
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), size, nullptr, nullptr);
    utf8.back() = '\n';
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), static_cast<DWORD>(utf8.size()),
              &written, nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 2;
    const std::wstring how = argv[1];
    UniqueModule module;
    if (how == L"call")
        module = LoadSystemLibrary(argv[2]);
    else if (how == L"path")
        module = LoadSystemLibraryByPath(argv[2]);
    else
        return 2;
    if (!module) {
        Print(L"not loaded, error " + std::to_wstring(GetLastError()));
        return 1;
    }
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module.get(), path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return 1;
    Print(std::wstring(path, length));
    return 0;
}
