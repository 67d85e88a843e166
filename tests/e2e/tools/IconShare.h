#pragma once
// What the driver and its icon hook share: the message that asks for the window's icons and the
// memory they are drawn into.

#include <windows.h>

// Sent to the launcher's window with the driver's process id as wParam.
constexpr wchar_t kDrawIconsMessage[] = L"gromel-driver-draw-icons";
// Followed by the driver's process id in decimal.
constexpr wchar_t kIconSharePrefix[] = L"Local\\gromel-driver-icons-";
constexpr wchar_t kIconHookProc[] = L"DrawIconsHook";

constexpr int kLargestIcon = 256;

// Caption and taskbar: the window's own icons (WM_GETICON), then its class's.
enum IconSource { kWindowSmall, kWindowBig, kClassSmall, kClassBig, kIconSources };

// 0x00RRGGBB pixels, top row first; width 0 where the window has no such icon.
struct DrawnIcon {
    LONG width;
    LONG height;
    DWORD onBlack[kLargestIcon * kLargestIcon];
    DWORD onWhite[kLargestIcon * kLargestIcon];
};

struct IconShare {
    LONG drawn;   // set last, by the hook
    DWORD error;  // the first failing call's GetLastError(), or 0
    DrawnIcon icons[kIconSources];
};
