// The program's entry: the launcher is its one window, Form1, run by the form runtime.

#include <windows.h>

#include "launcher/Form1.h"
#include "launcher/core/Form1Description.h"
#include "runtime/FormProgram.h"

int WINAPI wWinMain(HINSTANCE hinst, HINSTANCE, PWSTR, int show) {
    return RunFormProgram(hinst, show, kForm1, kForm1Events);
}
