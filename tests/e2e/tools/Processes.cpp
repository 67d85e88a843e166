// Asks after another process by its id, and ends it: for the stand-in game, which outlives the
// launcher that started it. Reads a word of the launcher's image as it runs.

#include "Commands.h"

#include <windows.h>

#include <cstdint>

#include "DriverError.h"
#include "Json.h"
#include "ProbeClient.h"
#include "RemoteMemory.h"
#include "TopLevelWindow.h"
#include "runtime/Win32Handles.h"

namespace {

DWORD ProcessId(const Options& options) {
    return static_cast<DWORD>(ParseInteger(options.args[0], 1, 0x7FFFFFFF, "PID"));
}

// Null when no process has that id any more.
UniqueHandle OpenById(DWORD pid, DWORD access) {
    UniqueHandle process{OpenProcess(access, FALSE, pid)};
    if (!process && GetLastError() != ERROR_INVALID_PARAMETER) throw Win32Error("OpenProcess");
    return process;
}

bool Running(HANDLE process) {
    // STILL_ACTIVE could also be a real exit code; the wait cannot be fooled.
    const DWORD state = WaitForSingleObject(process, 0);
    if (state == WAIT_FAILED) throw Win32Error("WaitForSingleObject");
    return state == WAIT_TIMEOUT;
}

}  // namespace

std::string ProcessCommand(const Options& options, const Deadline&) {
    const DWORD pid = ProcessId(options);
    const UniqueHandle process = OpenById(pid, SYNCHRONIZE);
    return JsonLine({{"pid", pid}, {"running", process && Running(process.get())}});
}

std::string EndProcessCommand(const Options& options, const Deadline& deadline) {
    const DWORD pid = ProcessId(options);
    const UniqueHandle process = OpenById(pid, PROCESS_TERMINATE | SYNCHRONIZE);
    const bool wasRunning = process && Running(process.get());
    if (wasRunning) {
        if (!TerminateProcess(process.get(), 1)) throw Win32Error("TerminateProcess");
        if (WaitForSingleObject(process.get(), deadline.RemainingMs()) != WAIT_OBJECT_0)
            throw DriverError(kExitTimeout, "timed out: the process did not end");
    }
    return JsonLine({{"pid", pid}, {"ended", wasRunning}});
}

std::string ImageWordCommand(const Options& options, const Deadline&) {
    const auto rva = static_cast<DWORD>(ParseInteger(options.args[0], 0, 0x7FFFFFFF, "RVA"));
    const HWND hwnd = RequireWindow(options.title);
    // The window's instance is the module that created it: the exe, wherever ASLR put it.
    const auto base = static_cast<DWORD_PTR>(GetWindowLongPtrW(hwnd, GWLP_HINSTANCE));
    if (!base) throw Win32Error("GetWindowLongPtrW");
    const UniqueHandle process = OpenForMemory(hwnd);
    std::uint32_t word = 0;
    ReadRemote(process.get(), reinterpret_cast<const void*>(base + rva), &word, sizeof word);
    return JsonLine({{"base", base}, {"value", word}});
}
