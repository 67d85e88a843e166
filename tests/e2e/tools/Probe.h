#pragma once
// What the driver and its probe DLL, hooked into the launcher's thread, hand each other there.

#include <windows.h>

// Registered messages the probe answers from inside the launcher; the launcher ignores them.
inline constexpr wchar_t kProbeFontsMessage[] = L"GromelProbeFonts";
inline constexpr wchar_t kProbeNestMessage[] = L"GromelProbeNest";

inline constexpr int kProbeMaxControls = 16;

// Filled in by the probe: each child's id and the height of the font it draws with.
struct ProbeFonts {
    int count;
    struct {
        int id;
        LONG height;
    } controls[kProbeMaxControls];
};

// The change the probe sends from inside the next WM_DPICHANGED, at that change's first
// WM_WINDOWPOSCHANGED, as Windows does when a move crosses another monitor.
struct ProbeNest {
    UINT dpi;
    RECT suggested;
    BOOL sentInside;  // set by the probe once it has sent it there
};

// Exported by the probe DLL: installs its hooks on the thread, returns false on failure.
using InstallProbeFn = BOOL (*)(DWORD threadId);
using RemoveProbeFn = void (*)();
