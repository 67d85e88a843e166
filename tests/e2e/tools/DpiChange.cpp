// Tells the launcher that its window now stands on a monitor of another DPI, as Windows does.

#include "Commands.h"

#include <windows.h>

#include "Json.h"
#include "Messages.h"
#include "RemoteMemory.h"
#include "TopLevelWindow.h"
#include "runtime/Win32Handles.h"

std::string DpiChangedCommand(const Options& options, const Deadline& deadline) {
    const auto dpi = static_cast<WORD>(ParseInteger(options.args[0], 48, 480, "DPI"));
    const HWND hwnd = RequireWindow(options.title);
    RECT now{};
    GetWindowRect(hwnd, &now);
    // The suggested rectangle keeps the top-left corner; the launcher sizes itself.
    const RECT suggested{now.left, now.top, now.left + MulDiv(now.right - now.left, dpi, 96),
                         now.top + MulDiv(now.bottom - now.top, dpi, 96)};

    const UniqueHandle process{
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, ProcessOf(hwnd))};
    if (!process) throw Win32Error("OpenProcess");
    const RemoteMemory rect{process.get(), sizeof suggested};
    rect.Write(&suggested, sizeof suggested);
    Send(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), rect.lparam(), deadline);
    return JsonObject{}.Number("dpi", dpi).Text();
}
