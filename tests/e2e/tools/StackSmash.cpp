// A program built like the launcher, with its stack guard, that overruns a buffer on request;
// built a second time without the protector and the guard's entry, to show what the overrun does
// there.
//
//   stack-smash guard          prints the guard that this start was given, in hex
//   stack-smash smash          overruns a local buffer; if it ever gets past that, or to its
//                              exit, it leaves stack-smash-ran-on.txt beside itself
//   stack-smash status ARGS    runs itself with ARGS and prints the exit status, in hex: the
//                              status is 32 bits, more than Wine's own exit code carries

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/Win32Handles.h"
#include "stackguard/StackGuard.h"

namespace {

void Print(const std::string& text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()),
              &written, nullptr);
}

std::string Hex(unsigned long value) {
    char text[16];
    wsprintfA(text, "%08lX\n", value);
    return text;
}

std::wstring OwnPath() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(path, length) : std::wstring{};
}

void LeaveMarker() {
    std::wstring path = OwnPath();
    path.erase(path.find_last_of(L'\\') + 1);
    path += L"stack-smash-ran-on.txt";
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

// Past the buffer's end: more than the whole frame, its saved registers and its return address,
// so the overrun reaches this frame's copy of the guard wherever the compiler keeps it.
constexpr std::size_t kOverrun = 32 * sizeof(std::uintptr_t);

// Zeros over the buffer and beyond; the length is volatile, so the compiler cannot see the
// overrun and drop it.
[[gnu::noinline]] void Smash() {
    char buffer[16];
    volatile std::size_t length = sizeof buffer + kOverrun;
    std::memset(buffer, 0, length);
    __asm__ volatile("" : : "r"(buffer) : "memory");
}

// Without the guard the smashed frame crashes as it returns. The process ends with the crash's
// status, as where no debugger is set up, instead of waiting in the system's crash dialog.
LONG WINAPI EndWithExceptionCode(EXCEPTION_POINTERS* exception) {
    TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

int RunAndReport(const wchar_t* arguments) {
    std::wstring commandLine = L"\"" + OwnPath() + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION created{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &created))
        return 2;
    const UniqueHandle process{created.hProcess};
    const UniqueHandle thread{created.hThread};
    if (WaitForSingleObject(process.get(), 30000) != WAIT_OBJECT_0) {
        TerminateProcess(process.get(), 1);
        return 3;
    }
    DWORD status = 0;
    if (!GetExitCodeProcess(process.get(), &status)) return 3;
    Print(Hex(status));
    return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
    const std::wstring line = commandLine;
    if (line == L"guard") {
        Print(Hex(__stack_chk_guard));
        return 0;
    }
    if (line == L"smash") {
        SetUnhandledExceptionFilter(EndWithExceptionCode);
        std::atexit(LeaveMarker);
        Smash();
        LeaveMarker();
        return 0;
    }
    if (line.rfind(L"status ", 0) == 0) return RunAndReport(line.c_str() + 7);
    return 1;
}
