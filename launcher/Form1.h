#pragma once
// The launcher window's event handlers: opening, the three difficulty buttons, closing.

#include "launcher/FormRuntime.h"

// Why the window is asked to close.
enum class UnloadReason {
    FormControlMenu = 0,  // close box, system menu, Alt+F4 or WM_CLOSE
    FormCode = 1,
    AppWindows = 2,       // Windows is shutting down or the user logs off
    AppTaskManager = 3,
};

void Form_Load(FormState& form);
void Command1_Click(FormState& form);
void Command2_Click(FormState& form);
void Command3_Click(FormState& form);
void Form_QueryUnload(FormState& form, bool& Cancel, UnloadReason UnloadMode);

// Starts the game without waiting for it, then ends the launcher.
void LaunchGame(FormState& form, const wchar_t* commandLine);
