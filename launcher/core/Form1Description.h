#pragma once
// The launcher window's fixed description: caption, size, colours, artwork and controls.

#include "runtime/core/FormDescription.h"

extern const FormDescription kForm1;
