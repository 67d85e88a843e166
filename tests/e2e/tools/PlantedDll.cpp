// A DLL named like one of Windows' that someone could put beside gromel.exe: when any process
// loads it, it leaves planted-dll-loaded.txt beside itself, and does nothing else.

#include <windows.h>

namespace {

void LeaveMarker(HINSTANCE self) noexcept {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    wchar_t* slash = path + length;
    while (slash > path && *slash != L'\\') --slash;
    lstrcpynW(slash + 1, L"planted-dll-loaded.txt",
              static_cast<int>(MAX_PATH - (slash + 1 - path)));
    const HANDLE file =
        CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) LeaveMarker(self);
    return TRUE;
}
