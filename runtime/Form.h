#pragma once
// A small form runtime: builds a window from its description and raises the form's events.
// RunFormProgram (FormProgram.h) puts these steps in their order.

#include <windows.h>

#include <array>
#include <cstdint>
#include <exception>

#include "runtime/BackgroundPicture.h"
#include "runtime/FormDescription.h"
#include "runtime/Win32Handles.h"

struct FormState;

// Why the window is asked to close.
enum class UnloadMode {
    FormControlMenu = 0,  // close box, system menu, Alt+F4 or WM_CLOSE
    FormCode = 1,
    AppWindows = 2,  // Windows is shutting down or the user logs off
    AppTaskManager = 3,
};

struct ClickEvent {
    std::uint16_t controlId;
    void (*handler)(FormState& form);
};

// The form's own handlers. The runtime raises them and names no control itself.
struct FormEvents {
    void (*load)(FormState& form);
    // Cancel starts false; the window goes unless the handler sets it.
    void (*queryUnload)(FormState& form, bool& cancel, UnloadMode mode);
    const ClickEvent* clicks;
    std::size_t clickCount;
};

struct ControlWindow {
    const ControlDescription* description = nullptr;
    HWND hwnd = nullptr;  // owned by the form's window
    UniqueIcon picture;
    UniqueFont ownFont;  // where its text needs a smaller font than the form's
};

// Everything the form owns. The window is declared last, so it goes first, before the fonts
// and pictures that its controls still use, and before the DLL whose tooltip it owns.
struct FormState {
    FormState(const FormDescription& formDescription, const FormEvents& formEvents) noexcept
        : description(&formDescription), events(&formEvents) {}
    FormState(const FormState&) = delete;
    FormState& operator=(const FormState&) = delete;

    const FormDescription* description;
    const FormEvents* events;
    HINSTANCE hinst = nullptr;
    int dpi = kDefaultDpi;
    std::array<ControlWindow, kMaxControls> controls{};  // in tab order
    std::size_t controlCount = 0;
    HWND lastFocus = nullptr;  // given back the focus when the window is activated again
    UniqueFont font;           // the default interface font at the window's DPI
    BackgroundPicture picture;
    UniqueModule commonControls;  // loaded for the tooltips when the mouse first comes in
    bool toolTipsCreated = false;
    bool ended = false;  // no event is raised once the program is ending
    std::exception_ptr pendingError;
    UniqueWindow window;
};

// Creates the window and its controls, hidden, at their size and place for the DPI the window
// opens at. Throws RunTimeError on failure.
void CreateForm(HINSTANCE hinst, FormState& form);

// Raises the form's load event: after the window has been created, before it is shown.
void RaiseLoad(FormState& form);

// Shows the window with its picture and paints it.
void ShowForm(FormState& form, int show);

// Dispatches events until the window has gone or the program is ended; then rethrows an
// error that ended an event handler. Gives the controls their tooltips at the first mouse
// message. Returns the exit code.
int RunMessageLoop(FormState& form);

// Ends the program at once: no close request or unload event follows.
void EndProgram(FormState& form) noexcept;

HWND FormHandle(const FormState& form) noexcept;
