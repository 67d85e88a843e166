// Changes a control's window text from outside, as an accessibility or automation tool may.

#include "Commands.h"

#include <windows.h>

#include "Json.h"
#include "Messages.h"
#include "TopLevelWindow.h"

std::string SetTextCommand(const Options& options, const Deadline& deadline) {
    const HWND control = RequireControl(RequireWindow(options.title), options.args[0]);
    // WM_SETTEXT is one of the messages the system marshals between processes.
    const LRESULT done =
        Send(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(options.args[1].c_str()), deadline);
    return JsonLine({{"set", done != 0}});
}
