// The program's entry: create the form hidden, raise Form_Load, show it, run the message loop.

#include <windows.h>

#include <commctrl.h>

#include "launcher/ErrorReport.h"
#include "launcher/Form1.h"
#include "launcher/Form1Description.h"

namespace {

int RunLauncher(HINSTANCE hinst, int show) {
    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);

    FormState form;
    CreateForm(hinst, kForm1, form);
    Form_Load(form);
    ShowWindow(FormHandle(form), show);
    UpdateWindow(FormHandle(form));
    return RunMessageLoop(form);
}

// The window is gone by now; its quit request would close the message box at once.
void ForgetQuitRequest() noexcept {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE hinst, HINSTANCE, PWSTR, int show) {
    try {
        return RunLauncher(hinst, show);
    } catch (const RunTimeError& error) {
        ForgetQuitRequest();
        ShowRunTimeError(error);
    } catch (...) {
        ForgetQuitRequest();
        ShowRunTimeError(RunTimeError{L"An unexpected error ended the launcher."});
    }
    return 1;
}
