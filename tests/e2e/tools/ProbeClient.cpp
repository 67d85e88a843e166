// Loading the probe DLL from the driver's folder and hooking it into the launcher's thread.

#include "ProbeClient.h"

#include <string>

#include "DriverError.h"
#include "OwnFolder.h"
#include "TopLevelWindow.h"
#include "runtime/SystemLibrary.h"

namespace {

template <typename Fn>
Fn ProbeFunction(HMODULE module, const char* name) {
    const auto function = SystemFunction<Fn>(module, name);
    if (!function) throw Win32Error("GetProcAddress");
    return function;
}

}  // namespace

UniqueHandle OpenForMemory(HWND hwnd) {
    // VirtualAllocEx and WriteProcessMemory need PROCESS_VM_OPERATION besides the read and write
    // rights.
    UniqueHandle process{OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE,
                                     FALSE, ProcessOf(hwnd))};
    if (!process) throw Win32Error("OpenProcess");
    return process;
}

Probe::Probe(HWND hwnd) {
    const std::wstring dll = BesideThisProgram(L"gromel-probe.dll");
    // The DLL is loaded here too, because SetWindowsHookExW needs the module that holds the hook
    // procedures. module_ is freed only after the destructor's body has called remove_, which
    // points into it.
    module_.reset(LoadLibraryW(dll.c_str()));
    if (!module_) throw Win32Error("LoadLibraryW gromel-probe.dll");
    const auto install = ProbeFunction<InstallProbeFn>(module_.get(), "InstallProbe");
    // Looked up before install runs, so a missing export throws while nothing is hooked yet.
    remove_ = ProbeFunction<RemoveProbeFn>(module_.get(), "RemoveProbe");
    if (!install(GetWindowThreadProcessId(hwnd, nullptr))) throw Win32Error("SetWindowsHookExW");
}
