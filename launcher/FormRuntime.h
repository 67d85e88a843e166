#pragma once
// A small form runtime: builds a window from its description and raises the form's events.

#include <windows.h>

#include <array>
#include <exception>

#include "launcher/BackgroundPicture.h"
#include "launcher/FormDescription.h"
#include "launcher/Win32Handles.h"

struct ControlWindow {
    const ControlDescription* description = nullptr;
    HWND hwnd = nullptr;  // owned by the form's window
    UniqueIcon picture;
};

inline constexpr std::size_t kMaxControls = 8;

// Everything the form owns. The window is declared last, so it goes first, before the
// font and pictures that its controls still use.
struct FormState {
    const FormDescription* description = nullptr;
    HINSTANCE hinst = nullptr;
    int dpi = kDefaultDpi;
    std::array<ControlWindow, kMaxControls> controls{};
    std::size_t controlCount = 0;
    HWND lastFocus = nullptr;  // given back the focus when the window is activated again
    UniqueFont font;
    BackgroundPicture picture;
    bool ended = false;  // no event is raised once the program is ending
    std::exception_ptr pendingError;
    UniqueWindow window;
};

// Creates the window and its controls, hidden, laid out and placed in the centre of the
// primary monitor's work area. Throws RunTimeError on failure.
void CreateForm(HINSTANCE hinst, const FormDescription& description, FormState& form);

// Dispatches events until the window has gone or the program is ended; then rethrows an
// error that ended an event handler. Returns the exit code.
int RunMessageLoop(FormState& form);

// Ends the program at once: no close request or unload event follows.
void EndProgram(FormState& form) noexcept;

HWND FormHandle(const FormState& form) noexcept;
