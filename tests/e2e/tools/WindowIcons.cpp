// The icons that the launcher's caption and taskbar button show, drawn by the probe inside the
// launcher's own process, where the handles can be drawn (Wine draws no other process's icon).

#include "Commands.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <memory>

#include "DriverError.h"
#include "Json.h"
#include "Messages.h"
#include "ProbeClient.h"
#include "RemoteMemory.h"
#include "TopLevelWindow.h"
#include "runtime/Win32Handles.h"

namespace {

std::wstring Rows(const DWORD* pixels, LONG count) {
    std::wstring text(static_cast<std::size_t>(count) * 6 + 1, L'\0');
    for (LONG i = 0; i < count; ++i)
        std::swprintf(&text[static_cast<std::size_t>(i) * 6], 7, L"%06lX", pixels[i]);
    text.pop_back();
    return text;
}

Json IconJson(const DrawnIcon& icon) {
    if (icon.width == 0) return nullptr;
    const LONG count = icon.width * icon.height;
    return {{"width", icon.width},
            {"height", icon.height},
            {"onBlack", JsonText(Rows(icon.onBlack, count))},
            {"onWhite", JsonText(Rows(icon.onWhite, count))}};
}

}  // namespace

std::string IconsCommand(const Options& options, const Deadline& deadline) {
    const HWND hwnd = RequireWindow(options.title);
    const UniqueHandle process = OpenForMemory(hwnd);
    // Committed memory starts as zeros: nothing drawn yet.
    const RemoteMemory memory{process.get(), sizeof(ProbeIcons)};
    {
        const Probe probe{hwnd};
        Send(hwnd, RegisterWindowMessageW(kProbeIconsMessage), 0, memory.lparam(), deadline);
    }
    const auto share = std::make_unique<ProbeIcons>();
    memory.Read(share.get(), sizeof(ProbeIcons));
    if (!share->drawn)
        throw DriverError(kExitFailure, "the probe did not run in the window's process");
    if (share->error) throw Win32Error("drawing the window's icons", share->error);

    return JsonLine({{"smallIcon", IconJson(share->icons[kWindowSmall])},
                     {"bigIcon", IconJson(share->icons[kWindowBig])},
                     {"classSmallIcon", IconJson(share->icons[kClassSmall])},
                     {"classIcon", IconJson(share->icons[kClassBig])}});
}
