// gromel-windows-version.dll: loaded by as-windows.exe into a program it has started suspended,
// it makes the program's own calls find an older Windows: the functions that Windows lacks
// missing, the DLL search flags refused, no fast fail, the monitor's DPI, Windows Error
// Reporting's filter standing in as a log, and threads that cannot start or end at once. Only
// the program's import table is patched, so Windows' own DLLs go on as they are.

#include <windows.h>

#include "ImportSlots.h"
#include "WindowsVersion.h"

namespace {

// Set once, before the program's own thread runs, and only read after.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
WindowsVersion version{};
// The filter that the program set last, which Windows' filter would call first.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
LPTOP_LEVEL_EXCEPTION_FILTER programFilter = nullptr;

bool IsMissing(const char* name) noexcept {
    for (int i = 0; i < version.missingCount; ++i)
        if (lstrcmpA(version.missing[i], name) == 0) return true;
    return false;
}

// The file part of a DLL's name, as the search would take it.
const wchar_t* FilePart(const wchar_t* name) noexcept {
    const wchar_t* part = name;
    for (const wchar_t* c = name; *c; ++c)
        if (*c == L'\\' || *c == L'/') part = c + 1;
    return part;
}

bool IsAbsent(const wchar_t* name) noexcept {
    for (int i = 0; i < version.absentDllCount; ++i)
        if (lstrcmpiW(version.absentDlls[i], FilePart(name)) == 0) return true;
    return false;
}

UINT WINAPI DpiForWindow(HWND) { return version.monitorDpi; }

// The DPI that the monitor's pixels make over its width in inches, as its driver tells it.
UINT RawDpi(HMONITOR monitor) noexcept {
    MONITORINFOEXW info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) return 0;
    const HDC hdc = CreateDCW(L"DISPLAY", info.szDevice, nullptr, nullptr);
    if (!hdc) return 0;
    const int millimetres = GetDeviceCaps(hdc, HORZSIZE);
    DeleteDC(hdc);
    const int pixels = info.rcMonitor.right - info.rcMonitor.left;
    return millimetres > 0 ? static_cast<UINT>(MulDiv(pixels, 254, millimetres * 10)) : 0;
}

// As Windows answers: the effective DPI from the monitor's scale, the raw DPI from its size, which
// on most monitors differ. The angular DPI, which the program has no use for, is not answered.
HRESULT WINAPI DpiForMonitor(HMONITOR monitor, int type, UINT* dpiX, UINT* dpiY) {
    constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI
    constexpr int kRawDpi = 2;        // MDT_RAW_DPI
    UINT dpi = 0;
    if (type == kEffectiveDpi)
        dpi = version.monitorDpi;
    else if (type == kRawDpi)
        dpi = RawDpi(monitor);
    if (!dpi) return E_INVALIDARG;
    *dpiX = *dpiY = dpi;
    return S_OK;
}

template <class Function>
FARPROC AsProc(Function* function) noexcept {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

FARPROC WINAPI VersionGetProcAddress(HMODULE module, LPCSTR name) {
    if (IS_INTRESOURCE(name)) return GetProcAddress(module, name);
    if (IsMissing(name)) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    const FARPROC found = GetProcAddress(module, name);
    if (found && version.monitorDpi) {
        if (lstrcmpA(name, "GetDpiForWindow") == 0) return AsProc(DpiForWindow);
        if (lstrcmpA(name, "GetDpiForMonitor") == 0) return AsProc(DpiForMonitor);
    }
    return found;
}

bool IsInFolder(const wchar_t* path, UINT(WINAPI* folderOf)(LPWSTR, UINT)) noexcept {
    wchar_t folder[MAX_PATH];
    const UINT length = folderOf(folder, MAX_PATH);
    return length > 0 && length < MAX_PATH && FilePart(path) == path + length + 1 &&
           CompareStringOrdinal(path, static_cast<int>(length), folder, static_cast<int>(length),
                                TRUE) == CSTR_EQUAL;
}

bool IsInSystemFolder(HMODULE module) noexcept {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    if (length == 0 || length == MAX_PATH) return false;
    return IsInFolder(path, GetSystemDirectoryW) || IsInFolder(path, GetSystemWow64DirectoryW);
}

HMODULE WINAPI VersionLoadLibraryExW(LPCWSTR name, HANDLE file, DWORD flags) {
    constexpr DWORD kSearchFlags = 0x1F00;  // LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR to DEFAULT_DIRS
    if (!version.knowsSearchFlags && (flags & kSearchFlags)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const HMODULE module = LoadLibraryExW(name, file, flags);
    if (!module || !name || !IsAbsent(name)) return module;
    // That Windows lacks the DLL in its system folder; a search that takes in other folders
    // finds one planted there as Windows would.
    if (!IsInSystemFolder(module)) return module;
    FreeLibrary(module);
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

DWORD WINAPI EndAtOnce(LPVOID) { return 0; }

// As a thread that security software ends at once, or whose start in the loader fails.
HANDLE WINAPI VersionCreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stack,
                                  LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                                  LPDWORD id) {
    if (version.threads == kThreadsCannotStart) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (version.threads == kThreadsEndAtOnce) start = EndAtOnce;
    return CreateThread(security, stack, start, parameter, flags, id);
}

BOOL WINAPI VersionIsProcessorFeaturePresent(DWORD feature) {
    if (feature == PF_FASTFAIL_AVAILABLE) return version.hasFastFail;
    return IsProcessorFeaturePresent(feature);
}

LPTOP_LEVEL_EXCEPTION_FILTER WINAPI
VersionSetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter) {
    programFilter = filter;
    return SetUnhandledExceptionFilter(filter);
}

void AppendLine(const char* line) noexcept {
    const HANDLE log = CreateFileW(version.failureLog, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                   OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(log, line, static_cast<DWORD>(lstrlenA(line)), &written, nullptr);
    CloseHandle(log);
}

// Stands in for Windows Error Reporting: writes down what it was handed and which filter of the
// program would have run first, then lets the program end.
LONG WINAPI VersionUnhandledExceptionFilter(EXCEPTION_POINTERS* pointers) {
    const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
    char line[256];
    wsprintfA(
        line,
        "{\"code\":%lu,\"flags\":%lu,\"address\":%lu,\"parameterCount\":%lu,"
        "\"firstParameter\":%lu,\"programFilter\":%lu}\r\n",
        record.ExceptionCode, record.ExceptionFlags,
        static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(record.ExceptionAddress)),
        record.NumberParameters,
        static_cast<unsigned long>(record.NumberParameters ? record.ExceptionInformation[0] : 0),
        static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(programFilter)));
    AppendLine(line);
    return EXCEPTION_EXECUTE_HANDLER;
}

struct Replacement {
    const char* name;
    FARPROC with;
    bool wanted;
};

// Points the program's imports of these kernel32 functions at ours.
int PatchImports(const Replacement* replacements, int count) noexcept {
    int patched = 0;
    bool failed = false;
    ForEachImportSlot(GetModuleHandleW(nullptr),
                      [&](const char* dll, const char* function, ULONG_PTR& slot) {
                          if (lstrcmpiA(dll, "kernel32.dll") != 0) return;
                          for (int i = 0; i < count; ++i) {
                              const Replacement& r = replacements[i];
                              if (!r.wanted || lstrcmpA(function, r.name) != 0) continue;
                              if (Repoint(slot, reinterpret_cast<const void*>(r.with)))
                                  ++patched;
                              else
                                  failed = true;
                          }
                      });
    return failed ? 0 : patched;
}

}  // namespace

extern "C" __declspec(dllexport) DWORD WINAPI ApplyWindowsVersion(LPVOID given) {
    version = *static_cast<const WindowsVersion*>(given);
    const bool logFailures = version.failureLog[0] != L'\0';
    Replacement replacements[] = {
        {"GetProcAddress", AsProc(VersionGetProcAddress), true},
        {"LoadLibraryExW", AsProc(VersionLoadLibraryExW), true},
        {"IsProcessorFeaturePresent", AsProc(VersionIsProcessorFeaturePresent), true},
        {"SetUnhandledExceptionFilter", AsProc(VersionSetUnhandledExceptionFilter), logFailures},
        {"UnhandledExceptionFilter", AsProc(VersionUnhandledExceptionFilter), logFailures},
        {"CreateThread", AsProc(VersionCreateThread), version.threads != kThreadsRun},
    };
    return static_cast<DWORD>(PatchImports(replacements, ARRAYSIZE(replacements)));
}
