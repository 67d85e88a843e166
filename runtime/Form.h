#pragma once
// What a form's handlers are given: the events they are raised for, and the few things of the
// form they may read or do. The form's state belongs to the runtime.

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "runtime/core/FormDescription.h"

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

// Ends the program at once: no close request or unload event follows.
void EndProgram(FormState& form) noexcept;

HWND FormHandle(const FormState& form) noexcept;

// The form's background colour as described: an RGB value or a system colour reference.
ColorValue FormBackColor(const FormState& form) noexcept;
