// The order of a form program's life, and its one error boundary.

#include "runtime/FormProgram.h"

#include "runtime/ErrorReport.h"
#include "runtime/FormState.h"
#include "runtime/SystemLibrary.h"

namespace {

// The loop has ended for the error; its quit request would close the message box at once.
void ForgetQuitRequest() noexcept {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
}

// The runtime's default handling of a run-time error: one box, shown while the window still
// exists and owned by it, so that the box opens in front of it and the window, disabled, stays
// behind until the box is answered. No event is raised meanwhile. Then the program ends. A box
// over a window that was never shown stands on its own, with a taskbar button of its own.
void ReportError(FormState& form, const RunTimeError& error) noexcept {
    form.ended = true;
    ForgetQuitRequest();
    const HWND hwnd = form.window.get();
    ShowRunTimeError(error, form.description->caption,
                     hwnd && IsWindowVisible(hwnd) ? hwnd : nullptr);
}

}  // namespace

int RunFormProgram(HINSTANCE hinst, int show, const FormDescription& description,
                   const FormEvents& events) noexcept {
    // Before anything of ours can make the system load a DLL.
    LoadDllsFromSystemFolderOnly();
    // Declared outside the catch, so that the window outlives the error's message box.
    FormState form{description, events};
    try {
        CreateForm(hinst, form);
        RaiseLoad(form);
        ShowForm(form, show);
        return RunMessageLoop(form);
    } catch (const RunTimeError& error) {
        ReportError(form, error);
    } catch (...) {
        ReportError(form, RunTimeError{L"An unexpected error ended the program."});
    }
    return 1;
}
