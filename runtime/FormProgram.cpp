// The order of a form program's life, and its one error boundary.

#include "runtime/FormProgram.h"

#include "runtime/ErrorReport.h"
#include "runtime/SystemLibrary.h"

namespace {

int Run(HINSTANCE hinst, int show, const FormDescription& description, const FormEvents& events) {
    FormState form{description, events};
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

int RunFormProgram(HINSTANCE hinst, int show, const FormDescription& description,
                   const FormEvents& events) noexcept {
    // Before anything of ours can make the system load a DLL.
    LoadDllsFromSystemFolderOnly();
    try {
        return Run(hinst, show, description, events);
    } catch (const RunTimeError& error) {
        ForgetQuitRequest();
        ShowRunTimeError(error, description.caption);
    } catch (...) {
        ForgetQuitRequest();
        ShowRunTimeError(RunTimeError{L"An unexpected error ended the launcher."},
                         description.caption);
    }
    return 1;
}
