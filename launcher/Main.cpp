// The program's entry: create the form hidden, raise Form_Load, show it, run the message loop.

#include <windows.h>

#include "launcher/Form1.h"
#include "launcher/Form1Description.h"
#include "runtime/ErrorReport.h"

namespace {

int RunLauncher(HINSTANCE hinst, int show) {
    FormState form{kForm1, kForm1Events};
    CreateForm(hinst, form);
    RaiseLoad(form);
    ShowForm(form, show);
    return RunMessageLoop(form);
}

// The window is gone by now; its quit request would close the message box at once.
void ForgetQuitRequest() noexcept {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
}

}  // namespace

int WINAPI wWinMain(HINSTANCE hinst, HINSTANCE, PWSTR, int show) {
    try {
        return RunLauncher(hinst, show);
    } catch (const RunTimeError& error) {
        ForgetQuitRequest();
        ShowRunTimeError(error, kForm1.caption);
    } catch (...) {
        ForgetQuitRequest();
        ShowRunTimeError(RunTimeError{L"An unexpected error ended the launcher."}, kForm1.caption);
    }
    return 1;
}
