#pragma once
// The launcher window's events: opening, the three difficulty buttons, closing.

#include "runtime/Form.h"

// Form_Load, Command1_Click to Command3_Click and Form_QueryUnload, for the runtime to raise.
extern const FormEvents kForm1Events;
