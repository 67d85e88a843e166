// Loading DLLs from the system folder, on every Windows from 7 on.

#include "runtime/SystemLibrary.h"

void LoadDllsFromSystemFolderOnly() noexcept {
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    const auto setDefaultDllDirectories =
        SystemFunction<SetDefaultDllDirectoriesFn>(L"kernel32.dll", "SetDefaultDllDirectories");
    if (!setDefaultDllDirectories || !setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32))
        SetDllDirectoryW(L"");
}

UniqueModule LoadSystemLibrary(const wchar_t* name) noexcept {
    if (HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32))
        return UniqueModule{module};
    // Windows 7 without KB2533623 does not know the flag: name the file in the system folder.
    if (GetLastError() != ERROR_INVALID_PARAMETER) return nullptr;
    return LoadSystemLibraryByPath(name);
}

UniqueModule LoadSystemLibraryByPath(const wchar_t* name) noexcept {
    wchar_t path[MAX_PATH];
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0) return nullptr;
    if (length + 1 + static_cast<UINT>(lstrlenW(name)) >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return nullptr;
    }
    path[length] = L'\\';
    lstrcpynW(path + length + 1, name, MAX_PATH - static_cast<int>(length) - 1);
    // The DLL's own imports are then looked for beside it, in the system folder, first.
    return UniqueModule{LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)};
}
