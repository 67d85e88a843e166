#pragma once
// The tooltips of a form's controls, from the system's common controls.

#include "runtime/FormState.h"

// Loads the common controls from the system folder and gives each control that has a tooltip
// text its tooltip. Throws RunTimeError on failure.
void CreateToolTips(FormState& form);
