#pragma once
// Mouse clicks and key presses through SendInput, so they arrive as a user's would.

#include <windows.h>

#include <string_view>
#include <vector>

#include "Deadline.h"

// Screen points, in the physical pixels a DPI-aware process sees. Each returns once the pointer
// is there, or ends the command at the deadline.
void MoveTo(POINT point, const Deadline& deadline);
void ClickAt(POINT point, bool doubleClick, const Deadline& deadline);

struct KeyChord {
    std::vector<WORD> modifiers;  // held down around the key, in this order
    WORD key;
    bool extended;
};

// Names such as TAB, SHIFT+TAB or ALT+F4; an unknown name ends the command.
KeyChord ParseKeyChord(std::wstring_view name);

// repeat key-downs and one key-up, the way a held key auto-repeats.
void PressChord(const KeyChord& chord, int repeat);

// A click at a point, or a key chord, as one step of a burst.
struct InputStep {
    bool isClick = false;
    POINT point{};
    KeyChord chord;
};

// Every step in one SendInput call, so that all of it is queued before the target has handled
// any of it: a user faster than the program.
void SendBurst(const std::vector<InputStep>& steps);
