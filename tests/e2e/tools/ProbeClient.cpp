// Loading the probe DLL from the driver's folder and hooking it into the launcher's thread.

#include "ProbeClient.h"

#include <string>

#include "DriverError.h"
#include "TopLevelWindow.h"

namespace {

template <typename Fn>
Fn ProbeFunction(HMODULE module, const char* name) {
    const FARPROC proc = GetProcAddress(module, name);
    if (!proc) throw Win32Error("GetProcAddress");
    // Going through void(*)() is the cast GCC accepts between unrelated function types.
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(proc));
}

}  // namespace

UniqueHandle OpenForMemory(HWND hwnd) {
    UniqueHandle process{OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE,
                                     FALSE, ProcessOf(hwnd))};
    if (!process) throw Win32Error("OpenProcess");
    return process;
}

Probe::Probe(HWND hwnd) {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) throw Win32Error("GetModuleFileNameW");
    std::wstring dll{path, length};
    dll.erase(dll.find_last_of(L'\\') + 1).append(L"gromel-probe.dll");
    module_.reset(LoadLibraryW(dll.c_str()));
    if (!module_) throw Win32Error("LoadLibraryW gromel-probe.dll");
    const auto install = ProbeFunction<InstallProbeFn>(module_.get(), "InstallProbe");
    remove_ = ProbeFunction<RemoveProbeFn>(module_.get(), "RemoveProbe");
    if (!install(GetWindowThreadProcessId(hwnd, nullptr))) throw Win32Error("SetWindowsHookExW");
}
