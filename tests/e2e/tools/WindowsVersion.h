#pragma once
// What as-windows.exe hands its DLL inside the program it starts: the older Windows that the
// program is to find, as that Windows' own functions would show it.

#include <windows.h>

inline constexpr int kMostMissing = 16;
inline constexpr int kMostAbsentDlls = 4;
inline constexpr int kLongestName = 48;

// What becomes of a thread that the program starts.
enum ThreadStart : int {
    kThreadsRun,          // as usual
    kThreadsCannotStart,  // CreateThread fails, for want of memory
    kThreadsEndAtOnce,    // started, but it ends at once, running nothing of the program's
};

struct WindowsVersion {
    // Functions that GetProcAddress does not find there, as ERROR_PROC_NOT_FOUND.
    char missing[kMostMissing][kLongestName];
    int missingCount;
    // DLLs that are not in its system folder: LoadLibraryExW fails with ERROR_MOD_NOT_FOUND
    // unless its search finds one of that name elsewhere.
    wchar_t absentDlls[kMostAbsentDlls][kLongestName];
    int absentDllCount;
    // LoadLibraryExW takes the LOAD_LIBRARY_SEARCH_* flags (Windows 8, or 7 with KB2533623);
    // elsewhere it fails with ERROR_INVALID_PARAMETER.
    BOOL knowsSearchFlags;
    // PF_FASTFAIL_AVAILABLE: int 29h exists (Windows 8 on).
    BOOL hasFastFail;
    // Nonzero: the DPI of the monitor the program's window stands on, where it differs from the
    // system DPI. GetDpiForWindow, where it exists, answers it, and so does GetDpiForMonitor when
    // asked for the effective DPI; asked for the raw DPI, it answers the monitor's own.
    UINT monitorDpi;
    ThreadStart threads;
    // Where the reports of the unhandled-exception filter go, one JSON line each, in place of
    // Windows Error Reporting's; empty: the filter is left as it is.
    wchar_t failureLog[MAX_PATH];
};

// Exported by the DLL, run as a thread of the started program while its own thread is still
// suspended: takes the version (in the program's memory) and patches the program's imports.
// Returns how many imports it patched, or 0 on failure.
inline constexpr char kApplyWindowsVersion[] = "ApplyWindowsVersion";
