// Holds a file open with no sharing, as a virus scanner or an installer may, so that no other
// program can open it until the deadline passes or the driver is ended.

#include "Commands.h"

#include <windows.h>

#include "DriverError.h"
#include "Json.h"
#include "runtime/Win32Handles.h"

std::string HoldFileCommand(const Options& options, const Deadline& deadline) {
    const HANDLE opened = CreateFileW(options.args[0].c_str(), GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) throw Win32Error("CreateFileW");
    const UniqueHandle file{opened};
    // Told at once, while the file is held: the caller waits for this line before it goes on.
    const std::string held = JsonLine({{"held", true}}) + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), held.data(), static_cast<DWORD>(held.size()),
              &written, nullptr);
    while (!deadline.Passed()) deadline.Pause(50);
    return JsonLine({{"released", true}});
}
