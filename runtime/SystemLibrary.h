#pragma once
// DLLs from the system folder only: never from the exe's folder or the current one, where
// anyone who can write there could plant a DLL of the same name.

#include <windows.h>

#include "runtime/Win32Handles.h"

// Keeps every later DLL load of the process to the system folder, where the system can: from
// Windows 8 on, and on Windows 7 with its update KB2533623. Without it, at least the current
// folder is left out.
void LoadDllsFromSystemFolderOnly() noexcept;

// A DLL that Windows ships, from the system folder; null, with GetLastError set, if it fails.
UniqueModule LoadSystemLibrary(const wchar_t* name) noexcept;

// The same by the DLL's full name in the system folder: what LoadSystemLibrary falls back on
// where Windows 7 lacks KB2533623, which brings the flag that limits the search. Declared here
// so that tests can take that path on a system that knows the flag.
UniqueModule LoadSystemLibraryByPath(const wchar_t* name) noexcept;

// A function of a loaded DLL, looked up instead of imported: one that only newer versions of
// Windows have, so that the exe still loads on older ones, or one of a DLL loaded at run time.
// Null where the DLL lacks it.
template <class Function>
Function SystemFunction(HMODULE module, const char* name) noexcept {
    const FARPROC proc = module ? GetProcAddress(module, name) : nullptr;
    // Through a plain function pointer type, which GCC accepts as a cast to any other.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(proc));
}

// The same from a DLL that the exe imports, by its name.
template <class Function>
Function SystemFunction(const wchar_t* module, const char* name) noexcept {
    return SystemFunction<Function>(GetModuleHandleW(module), name);
}
