// Moves the launcher's window to a monitor of another DPI as Windows does: asks for its size
// there, tells it of the change with a suggested rectangle, nests a second change in the first,
// and reads the fonts its controls then draw with.

#include "Commands.h"

#include <windows.h>

#include <string>
#include <vector>

#include "Json.h"
#include "Messages.h"
#include "Probe.h"
#include "ProbeClient.h"
#include "RemoteMemory.h"
#include "TopLevelWindow.h"
#include "runtime/Dpi.h"
#include "runtime/Win32Handles.h"

namespace {

UINT ParseDpi(const std::wstring& text) {
    return static_cast<UINT>(ParseInteger(text, 48, 480, "DPI"));
}

RECT ParseRect(const std::vector<std::wstring>& args, std::size_t first) {
    const auto edge = [&](std::size_t i, const char* what) {
        return static_cast<LONG>(ParseInteger(args[first + i], -32768, 32767, what));
    };
    const RECT r{edge(0, "LEFT"), edge(1, "TOP"), edge(2, "RIGHT"), edge(3, "BOTTOM")};
    if (r.right <= r.left || r.bottom <= r.top)
        throw DriverError(kExitFailure, "the rectangle must have a size");
    return r;
}

// The current size scaled by the change, as Windows would take it without the window's answer.
SIZE LinearlyScaled(HWND hwnd, UINT dpi) {
    RECT now{};
    if (!GetWindowRect(hwnd, &now)) throw Win32Error("GetWindowRect");
    const int from = DpiOfWindow(hwnd);
    return SIZE{MulDiv(now.right - now.left, static_cast<int>(dpi), from),
                MulDiv(now.bottom - now.top, static_cast<int>(dpi), from)};
}

// WM_GETDPISCALEDSIZE as Windows sends it, with the size it proposes; false where the window
// leaves it to that size.
bool AskScaledSize(HWND hwnd, UINT dpi, const Deadline& deadline, SIZE& size) {
    const SIZE proposed = LinearlyScaled(hwnd, dpi);
    const UniqueHandle process = OpenForMemory(hwnd);
    const RemoteMemory memory{process.get(), sizeof proposed};
    memory.Write(&proposed, sizeof proposed);
    const bool answered = Send(hwnd, WM_GETDPISCALEDSIZE, dpi, memory.lparam(), deadline) != 0;
    memory.Read(&size, sizeof size);
    if (!answered) size = proposed;
    return answered;
}

// What Windows suggests to a per-monitor v2 window: the size it asked for, at the corner given.
RECT AtCorner(LONG left, LONG top, SIZE size) {
    return RECT{left, top, left + size.cx, top + size.cy};
}

// Sends the first change with the probe armed to send what nest says from inside it; reads back
// what the probe sent.
void SendNested(HWND hwnd, ProbeNest& nest, const Deadline& deadline) {
    const UniqueHandle process = OpenForMemory(hwnd);
    const RemoteMemory rect{process.get(), sizeof nest.first.suggested};
    rect.Write(&nest.first.suggested, sizeof nest.first.suggested);
    const RemoteMemory nested{process.get(), sizeof nest};
    nested.Write(&nest, sizeof nest);
    {
        const Probe probe{hwnd};
        Send(hwnd, RegisterWindowMessageW(kProbeNestMessage), 0, nested.lparam(), deadline);
        Send(hwnd, WM_DPICHANGED, MAKEWPARAM(nest.first.dpi, nest.first.dpi), rect.lparam(),
             deadline);
    }
    nested.Read(&nest, sizeof nest);
}

Json ChangeJson(const ProbeDpiChange& change) {
    const RECT& r = change.suggested;
    return {{"dpi", change.dpi}, {"rect", Json::array({r.left, r.top, r.right, r.bottom})}};
}

}  // namespace

std::string DpiScaledSizeCommand(const Options& options, const Deadline& deadline) {
    const UINT dpi = ParseDpi(options.args[0]);
    const HWND hwnd = RequireWindow(options.title);
    SIZE size{};
    const bool answered = AskScaledSize(hwnd, dpi, deadline, size);
    return JsonLine({{"answered", answered}, {"width", size.cx}, {"height", size.cy}});
}

// dpichanged DPI [LEFT TOP RIGHT BOTTOM [DPI2 LEFT2 TOP2 RIGHT2 BOTTOM2]]: as Windows does it for
// a per-monitor v2 window, the window is asked for its size first; without a rectangle the
// suggestion keeps the window's top-left corner at that size. With --v1, as Windows 8.1 and 10 up
// to 1607 do it, there is no size query, and the rectangle (Windows' old one scaled by the
// change) must be given. A second change is sent from inside the first, by the probe, as the
// window lands on the first rectangle's corner.
std::string DpiChangedCommand(const Options& options, const Deadline& deadline) {
    const std::size_t count = options.args.size();
    if (count != 1 && count != 5 && count != 10)
        throw DriverError(kExitFailure, "dpichanged takes DPI, a rectangle, then a second of each");
    if (options.v1 && count == 1)
        throw DriverError(kExitFailure, "--v1 needs the rectangle that Windows would suggest");
    const UINT dpi = ParseDpi(options.args[0]);
    const HWND hwnd = RequireWindow(options.title);
    RECT suggested{};
    if (!options.v1) {
        SIZE size{};
        AskScaledSize(hwnd, dpi, deadline, size);
        RECT now{};
        GetWindowRect(hwnd, &now);
        suggested = AtCorner(now.left, now.top, size);
    }
    if (count > 1) suggested = ParseRect(options.args, 1);

    Json json{{"dpi", dpi}};
    if (count < 10) {
        const UniqueHandle process = OpenForMemory(hwnd);
        const RemoteMemory rect{process.get(), sizeof suggested};
        rect.Write(&suggested, sizeof suggested);
        Send(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), rect.lparam(), deadline);
        return JsonLine(json);
    }
    ProbeNest nest{};
    nest.first = {dpi, suggested};
    nest.nested = {ParseDpi(options.args[5]), ParseRect(options.args, 6)};
    nest.askSize = options.v1 ? FALSE : TRUE;
    SendNested(hwnd, nest, deadline);
    json["nestedDpi"] = nest.nested.dpi;
    json["nestedSent"] = nest.sent;
    return JsonLine(json);
}

// dpiflip BOUNDARY LEFT_DPI RIGHT_DPI DRIFT DPI LEFT TOP: the first change as dpichanged DPI sends
// it with its corner at (LEFT, TOP); the probe then acts as the system does for a window on two
// monitors split at x = BOUNDARY. Prints every change sent, the first one first, and whether the
// probe stopped at the most it sends.
std::string DpiFlipCommand(const Options& options, const Deadline& deadline) {
    const auto& args = options.args;
    ProbeNest nest{};
    nest.monitors = {static_cast<LONG>(ParseInteger(args[0], -32768, 32767, "BOUNDARY")),
                     ParseDpi(args[1]), ParseDpi(args[2]),
                     static_cast<LONG>(ParseInteger(args[3], 0, 64, "DRIFT"))};
    const UINT dpi = ParseDpi(args[4]);
    const LONG left = static_cast<LONG>(ParseInteger(args[5], -32768, 32767, "LEFT"));
    const LONG top = static_cast<LONG>(ParseInteger(args[6], -32768, 32767, "TOP"));
    const HWND hwnd = RequireWindow(options.title);
    SIZE size{};
    AskScaledSize(hwnd, dpi, deadline, size);
    nest.first = {dpi, AtCorner(left, top, size)};
    nest.askSize = TRUE;
    nest.flip = TRUE;
    SendNested(hwnd, nest, deadline);
    Json changes = Json::array({ChangeJson(nest.first)});
    for (LONG i = 0; i < nest.sent && i < kProbeMostNested; ++i)
        changes.push_back(ChangeJson(nest.sentChanges[i]));
    return JsonLine({{"changes", changes}, {"capped", nest.sent >= kProbeMostNested}});
}

std::string FontsCommand(const Options& options, const Deadline& deadline) {
    const HWND hwnd = RequireWindow(options.title);
    const UniqueHandle process = OpenForMemory(hwnd);
    const RemoteMemory memory{process.get(), sizeof(ProbeFonts)};
    const ProbeFonts empty{};
    memory.Write(&empty, sizeof empty);
    {
        const Probe probe{hwnd};
        Send(hwnd, RegisterWindowMessageW(kProbeFontsMessage), 0, memory.lparam(), deadline);
    }
    ProbeFonts fonts{};
    memory.Read(&fonts, sizeof fonts);
    Json json = Json::object();  // {} even when no control answers
    for (int i = 0; i < fonts.count && i < kProbeMaxControls; ++i)
        json[std::to_string(fonts.controls[i].id)] = fonts.controls[i].height;
    return JsonLine(json);
}
