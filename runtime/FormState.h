#pragma once
// The form's state and the steps of its life, for the runtime alone: RunFormProgram
// (FormProgram.h) puts the steps in their order.

#include <windows.h>

#include <array>
#include <cstdint>
#include <exception>

#include "runtime/BackgroundPicture.h"
#include "runtime/Form.h"
#include "runtime/FormIcons.h"
#include "runtime/PictureThread.h"
#include "runtime/Win32Handles.h"
#include "runtime/core/FormDescription.h"

struct ControlWindow {
    const ControlDescription* description = nullptr;
    HWND hwnd = nullptr;  // owned by the form's window
    UniqueIcon picture;
    UniqueFont ownFont;  // where its text needs a smaller font than the form's
};

// One move to a monitor of another DPI, as the system tells of it.
struct DpiMove {
    int dpi = 0;
    RECT suggested{};
    // Whether the system asked for the window's size at that DPI first, as it does for
    // per-monitor v2 awareness (Windows 10 1703 on) and not for v1 (Windows 8.1, 10 up to 1607).
    bool sizeAsked = false;

    bool operator==(const DpiMove& other) const noexcept {
        return dpi == other.dpi && EqualRect(&suggested, &other.suggested) &&
               sizeAsked == other.sizeAsked;
    }
};

// The moves to a monitor of another DPI: the latest one asked for, laid out once any layout
// under way has ended.
struct DpiChange {
    int askedDpi = 0;  // of the size query that the next move may follow, or 0
    DpiMove next;
    bool pending = false;
    bool layingOut = false;
};

// Everything the form owns. The window is declared last, so it goes first, before the fonts
// and pictures that its controls still use, and before the DLL whose tooltip it owns.
struct FormState {
    FormState(const FormDescription& formDescription, const FormEvents& formEvents) noexcept
        : description(&formDescription), events(&formEvents) {}
    FormState(const FormState&) = delete;
    FormState& operator=(const FormState&) = delete;
    ~FormState() = default;

    const FormDescription* description;
    const FormEvents* events;
    HINSTANCE hinst = nullptr;
    int dpi = kDefaultDpi;
    DpiChange dpiChange;
    std::array<ControlWindow, kMaxControls> controls{};  // in tab order
    std::size_t controlCount = 0;
    HWND lastFocus = nullptr;  // given back the focus when the window is activated again
    UniqueFont font;           // the default interface font at the window's DPI
    WindowIcons icons;         // given to the window, or loaded for it until it has been created
    BackgroundPicture picture;
    // Loads the background and the controls' pictures until the window shows; then the form
    // takes them, whole.
    PictureThread pictureThread;
    UniqueModule commonControls;  // loaded for the tooltips when the mouse first comes in
    bool toolTipsCreated = false;
    bool ended = false;  // no event is raised once the program is ending, or failing
    std::exception_ptr pendingError;
    UniqueWindow window;
};

// Starts loading the pictures at the system DPI, then creates the window and its controls,
// hidden, at their size and place for the DPI the window opens at. Throws RunTimeError on failure.
void CreateForm(HINSTANCE hinst, FormState& form);

// Raises the form's load event: after the window has been created, before it is shown.
void RaiseLoad(FormState& form);

// Shows the window with its pictures, once they are loaded (again, here, if the window opened at
// another DPI, the ones for the system DPI let go first), and paints it. Throws the loading's
// error before the window shows.
void ShowForm(FormState& form, int show);

// Dispatches events until the window has gone or the program is ended; then rethrows an
// error that ended an event handler. Gives the controls their tooltips at the first mouse
// message. Returns the exit code.
int RunMessageLoop(FormState& form);
