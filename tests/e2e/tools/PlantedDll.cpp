// A DLL named like one of Windows' that someone could put beside gromel.exe: when any process
// loads it, it leaves a marker beside itself named after its own file, COMCTL32.DLL-loaded.txt
// say, and does nothing else.

#include <windows.h>

namespace {

void LeaveMarker(HINSTANCE self) noexcept {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    constexpr wchar_t kSuffix[] = L"-loaded.txt";
    if (length + ARRAYSIZE(kSuffix) > MAX_PATH) return;
    lstrcpynW(path + length, kSuffix, ARRAYSIZE(kSuffix));
    const HANDLE file =
        CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) LeaveMarker(self);
    return TRUE;
}
