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

// The change the probe sends from inside the next WM_DPICHANGED, at that change's first
// WM_WINDOWPOSCHANGED, as Windows does when a move crosses another monitor.
struct ProbeNest {
    UINT dpi;
    RECT suggested;
    BOOL sentInside;  // set by the probe once it has sent it there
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
