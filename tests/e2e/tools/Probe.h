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

// The change the probe sends from inside the next WM_DPICHANGED, as Windows does when a move
// crosses another monitor: when the window lands on the corner of the first change's rectangle.
// Flipping, it answers a landing on the second one's corner with the first change again, and so
// on, as for a window whose every layout puts it on the other of two monitors.
struct ProbeNest {
    ProbeDpiChange first;   // the change the driver sends
    ProbeDpiChange nested;  // the one the probe sends from inside it
    BOOL askSize;
    BOOL flip;
    LONG sent;  // set by the probe: how many changes it sent from inside the first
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
