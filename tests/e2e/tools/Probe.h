#pragma once
// What the driver and its probe DLL, hooked into the launcher's thread, hand each other there.

#include <windows.h>

// Registered messages the probe answers from inside the launcher; the launcher ignores them.
inline constexpr wchar_t kProbeFontsMessage[] = L"GromelProbeFonts";
inline constexpr wchar_t kProbeNestMessage[] = L"GromelProbeNest";
inline constexpr wchar_t kProbeIconsMessage[] = L"GromelProbeIcons";

inline constexpr int kProbeMaxControls = 16;

// Filled in by the probe: each child's id and the height of the font it draws with.
struct ProbeFonts {
    int count;
    struct {
        int id;
        LONG height;
    } controls[kProbeMaxControls];
};

// One DPI change as the system sends it: with the size query first (per-monitor v2) or not (v1).
struct ProbeDpiChange {
    UINT dpi;
    RECT suggested;
};

inline constexpr LONG kProbeMostNested = 16;

// Two monitors side by side, split at x = boundary, as the system has them for a flipping run.
struct ProbeMonitors {
    LONG boundary;
    UINT leftDpi;
    UINT rightDpi;
    LONG drift;  // how far right each suggestion puts the window's corner, in pixels
};

// The changes the probe sends from inside the next WM_DPICHANGED, as Windows does when a move
// crosses another monitor. Not flipping: the nested change, once, when the window lands on the
// corner of the first change's rectangle. Flipping: whenever a move or a resize inside a change
// leaves the window's larger part on the monitor of another DPI than the last one sent, that
// monitor's change, its size asked for and its corner where the window's stands (shifted by the
// drift), as for a window whose every layout puts it on the other of two monitors.
struct ProbeNest {
    ProbeDpiChange first;   // the change the driver sends
    ProbeDpiChange nested;  // not flipping: the one the probe sends from inside it
    BOOL askSize;
    BOOL flip;
    ProbeMonitors monitors;  // flipping
    // Set by the probe: how many changes it sent from inside the first, and (flipping) each one.
    LONG sent;
    ProbeDpiChange sentChanges[kProbeMostNested];
};

inline constexpr int kLargestIcon = 256;

// Caption and taskbar: the window's own icons (WM_GETICON), then its class's.
enum IconSource { kWindowSmall, kWindowBig, kClassSmall, kClassBig, kIconSources };

// 0x00RRGGBB pixels, top row first; width 0 where the window has no such icon.
struct DrawnIcon {
    LONG width;
    LONG height;
    DWORD onBlack[kLargestIcon * kLargestIcon];
    DWORD onWhite[kLargestIcon * kLargestIcon];
};

// Filled in by the probe with the window's icons, each drawn at its own size on black and white.
struct ProbeIcons {
    LONG drawn;   // set last, by the probe
    DWORD error;  // the first failing call's GetLastError(), or 0
    DrawnIcon icons[kIconSources];
};

// Exported by the probe DLL: installs its hooks on the thread, returns false on failure.
using InstallProbeFn = BOOL (*)(DWORD threadId);
using RemoveProbeFn = void (*)();
