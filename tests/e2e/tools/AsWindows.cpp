// as-windows: starts a program as an older Windows would run it, with the functions and flags of
// that Windows only, and waits for it.
//
//   as-windows [--missing FUNCTION]... [--absent DLL]... [--no-search-flags] [--no-fast-fail]
//              [--monitor-dpi DPI] [--failure-log PATH] [--threads cannot-start|end-at-once]
//              [--peak-memory] -- PROGRAM [ARGUMENT]...
//
// The program is started suspended; gromel-windows-version.dll, beside this exe, is loaded into
// it and patches its imports before its own thread has run a single instruction, so that even
// what it looks up first at its start sees that Windows. Standard output then gets one JSON
// line, {"pid": N, "exitCode": N}, with the whole 32-bit exit code; the exit code is the
// program's own. 3 is a failure of this runner. With --peak-memory the line also gives
// "peakKiB": the program's peak working set, read until it ends (the system forgets it then).

#include <windows.h>

#include <psapi.h>  // after windows.h, which it needs

#include <algorithm>
#include <cwchar>
#include <string>

#include "DriverError.h"
#include "Json.h"
#include "OwnFolder.h"
#include "RemoteMemory.h"
#include "WindowsVersion.h"
#include "runtime/Win32Handles.h"

namespace {

constexpr int kRunnerFailed = 3;
constexpr DWORD kSetUpTimeoutMs = 30000;
constexpr DWORD kMemoryReadMs = 2;

struct Arguments {
    WindowsVersion version{};
    bool peakMemory = false;
    std::wstring program;
    std::wstring commandLine;
};

void Write(DWORD which, const std::string& text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(which), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

template <std::size_t N>
void CopyName(const std::wstring& from, char (&to)[N]) {
    const std::string narrow = Utf8(from);
    if (narrow.size() >= N) throw DriverError(kRunnerFailed, "name too long: " + narrow);
    lstrcpynA(to, narrow.c_str(), static_cast<int>(N));
}

template <std::size_t N>
void CopyName(const std::wstring& from, wchar_t (&to)[N]) {
    if (from.size() >= N) throw DriverError(kRunnerFailed, "name too long: " + Utf8(from));
    lstrcpynW(to, from.c_str(), static_cast<int>(N));
}

// A command-line argument as the C runtime reads it back: quoted where it has blanks.
std::wstring Quoted(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring out = L"\"";
    for (wchar_t c : argument) {
        if (c == L'"') out += L'\\';
        out += c;
    }
    return out + L"\"";
}

Arguments Parse(int argc, wchar_t** argv) {
    Arguments parsed;
    WindowsVersion& v = parsed.version;
    v.knowsSearchFlags = TRUE;
    v.hasFastFail = TRUE;
    int i = 1;
    const auto value = [&]() -> std::wstring {
        if (i + 1 >= argc) throw DriverError(kRunnerFailed, Utf8(argv[i]) + " needs a value");
        return argv[++i];
    };
    for (; i < argc; ++i) {
        const std::wstring arg = argv[i];
        if (arg == L"--") break;
        if (arg == L"--missing") {
            if (v.missingCount == kMostMissing) throw DriverError(kRunnerFailed, "too many");
            CopyName(value(), v.missing[v.missingCount++]);
        } else if (arg == L"--absent") {
            if (v.absentDllCount == kMostAbsentDlls) throw DriverError(kRunnerFailed, "too many");
            CopyName(value(), v.absentDlls[v.absentDllCount++]);
        } else if (arg == L"--no-search-flags") {
            v.knowsSearchFlags = FALSE;
        } else if (arg == L"--no-fast-fail") {
            v.hasFastFail = FALSE;
        } else if (arg == L"--monitor-dpi") {
            v.monitorDpi = static_cast<UINT>(std::wcstoul(value().c_str(), nullptr, 10));
        } else if (arg == L"--failure-log") {
            CopyName(value(), v.failureLog);
        } else if (arg == L"--peak-memory") {
            parsed.peakMemory = true;
        } else if (arg == L"--threads") {
            const std::wstring threads = value();
            if (threads == L"cannot-start")
                v.threads = kThreadsCannotStart;
            else if (threads == L"end-at-once")
                v.threads = kThreadsEndAtOnce;
            else
                throw DriverError(kRunnerFailed, "--threads takes cannot-start or end-at-once");
        } else {
            throw DriverError(kRunnerFailed, "unknown option " + Utf8(arg));
        }
    }
    if (i + 1 >= argc) throw DriverError(kRunnerFailed, "no program given after --");
    parsed.program = argv[i + 1];
    parsed.commandLine = Quoted(parsed.program);
    for (int a = i + 2; a < argc; ++a) parsed.commandLine += L" " + Quoted(argv[a]);
    return parsed;
}

// Runs start(parameter) as a thread of the process and returns what it returned.
DWORD RunThread(HANDLE process, LPTHREAD_START_ROUTINE start, LPVOID parameter) {
    const UniqueHandle thread{
        CreateRemoteThread(process, nullptr, 0, start, parameter, 0, nullptr)};
    if (!thread) throw Win32Error("CreateRemoteThread");
    if (WaitForSingleObject(thread.get(), kSetUpTimeoutMs) != WAIT_OBJECT_0)
        throw DriverError(kRunnerFailed, "a thread in the started program did not end");
    DWORD result = 0;
    if (!GetExitCodeThread(thread.get(), &result)) throw Win32Error("GetExitCodeThread");
    return result;
}

template <class Function>
LPTHREAD_START_ROUTINE AsThreadStart(Function function) {
    return reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void (*)()>(function));
}

// The version DLL loaded into the suspended program, and its imports patched. The program's
// first thread has not run, so the new thread does the loader's start-up: the program's imports
// are bound when the DLL patches them.
void ApplyVersion(HANDLE process, const WindowsVersion& version) {
    const std::wstring dll = BesideThisProgram(L"gromel-windows-version.dll");
    const SIZE_T bytes = (dll.size() + 1) * sizeof(wchar_t);
    const RemoteMemory path{process, bytes};
    path.Write(dll.c_str(), bytes);
    // kernel32 lies at the same address in every process of a session.
    const auto loadLibrary =
        AsThreadStart(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW"));
    const DWORD remoteBase =
        RunThread(process, loadLibrary, reinterpret_cast<LPVOID>(path.lparam()));
    if (!remoteBase)
        throw DriverError(kRunnerFailed, "the version DLL did not load in the program");

    // The same DLL here tells where its entry lies from its base.
    const UniqueModule local{LoadLibraryW(dll.c_str())};
    if (!local) throw Win32Error("LoadLibraryW");
    const FARPROC apply = GetProcAddress(local.get(), kApplyWindowsVersion);
    if (!apply) throw Win32Error("GetProcAddress");
    const UINT_PTR offset =
        reinterpret_cast<UINT_PTR>(apply) - reinterpret_cast<UINT_PTR>(local.get());
    const RemoteMemory given{process, sizeof version};
    given.Write(&version, sizeof version);
    const auto remoteApply = AsThreadStart(static_cast<UINT_PTR>(remoteBase) + offset);
    if (!RunThread(process, remoteApply, reinterpret_cast<LPVOID>(given.lparam())))
        throw DriverError(kRunnerFailed, "the version DLL patched none of the program's imports");
}

int Run(int argc, wchar_t** argv) {
    Arguments arguments = Parse(argc, argv);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(arguments.program.c_str(), arguments.commandLine.data(), nullptr, nullptr,
                        FALSE, CREATE_SUSPENDED, nullptr, nullptr, &startup, &started))
        throw Win32Error("CreateProcessW");
    const UniqueHandle process{started.hProcess};
    const UniqueHandle thread{started.hThread};
    try {
        ApplyVersion(process.get(), arguments.version);
    } catch (...) {
        TerminateProcess(process.get(), kRunnerFailed);
        throw;
    }
    if (ResumeThread(thread.get()) == static_cast<DWORD>(-1)) throw Win32Error("ResumeThread");
    SIZE_T peak = 0;
    if (arguments.peakMemory) {
        do {
            PROCESS_MEMORY_COUNTERS memory{};
            if (GetProcessMemoryInfo(process.get(), &memory, sizeof memory))
                peak = std::max(peak, memory.PeakWorkingSetSize);
        } while (WaitForSingleObject(process.get(), kMemoryReadMs) == WAIT_TIMEOUT);
    }
    WaitForSingleObject(process.get(), INFINITE);
    DWORD code = 0;
    if (!GetExitCodeProcess(process.get(), &code)) throw Win32Error("GetExitCodeProcess");
    Json line{{"pid", started.dwProcessId}, {"exitCode", code}};
    if (arguments.peakMemory) line["peakKiB"] = peak / 1024;
    Write(STD_OUTPUT_HANDLE, JsonLine(line) + "\n");
    return static_cast<int>(code);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {  // a DriverError among them
        Write(STD_ERROR_HANDLE, std::string{"as-windows: "} + e.what() + "\n");
    }
    return kRunnerFailed;
}
