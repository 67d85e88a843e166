#pragma once
// A program of one form, run from start to end by the runtime.

#include <windows.h>

#include "runtime/Form.h"

// Creates the form hidden, raises its load event, shows it and dispatches its events until it
// has gone or the program is ended. A run-time error anywhere ends the program: the runtime's
// default handling shows it in a message box under the form's caption. Returns the exit code.
int RunFormProgram(HINSTANCE hinst, int show, const FormDescription& description,
                   const FormEvents& events) noexcept;
