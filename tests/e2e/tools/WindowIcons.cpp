// The icons that the launcher's caption and taskbar button show, drawn by our hook inside the
// launcher's own process, where the handles can be drawn (Wine draws no other process's icon).

#include "Commands.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "DriverError.h"
#include "IconShare.h"
#include "Json.h"
#include "Messages.h"
#include "TopLevelWindow.h"
#include "runtime/Win32Handles.h"

namespace {

using UniqueView = UniqueOwner<void*, UnmapViewOfFile>;

// The hook DLL stands beside the driver.
std::wstring HookPath() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) throw Win32Error("GetModuleFileNameW");
    std::wstring dir{path, length};
    return dir.substr(0, dir.find_last_of(L'\\') + 1) + L"icon-hook.dll";
}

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
    const DWORD thread = GetWindowThreadProcessId(hwnd, nullptr);

    wchar_t name[64];
    std::swprintf(name, 64, L"%ls%lu", kIconSharePrefix, GetCurrentProcessId());
    const UniqueHandle mapping{CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                                  sizeof(IconShare), name)};
    if (!mapping) throw Win32Error("CreateFileMappingW");
    const UniqueView view{MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, sizeof(IconShare))};
    if (!view) throw Win32Error("MapViewOfFile");
    const auto& share = *static_cast<const IconShare*>(view.get());

    const UniqueModule hook{LoadLibraryW(HookPath().c_str())};
    if (!hook) throw Win32Error("LoadLibraryW");
    const auto proc = reinterpret_cast<HOOKPROC>(
        reinterpret_cast<void (*)()>(GetProcAddress(hook.get(), Utf8(kIconHookProc).c_str())));
    if (!proc) throw Win32Error("GetProcAddress");
    {
        // Only for the one message: the hook is off the launcher's thread again before we read.
        const UniqueHook on{SetWindowsHookExW(WH_CALLWNDPROC, proc, hook.get(), thread)};
        if (!on) throw Win32Error("SetWindowsHookExW");
        const UINT msg = RegisterWindowMessageW(kDrawIconsMessage);
        if (!msg) throw Win32Error("RegisterWindowMessageW");
        Send(hwnd, msg, GetCurrentProcessId(), 0, deadline);
    }
    if (!share.drawn)
        throw DriverError(kExitFailure, "the icon hook did not run in the window's process");
    if (share.error) throw Win32Error("drawing the window's icons", share.error);

    return JsonLine({{"smallIcon", IconJson(share.icons[kWindowSmall])},
                     {"bigIcon", IconJson(share.icons[kWindowBig])},
                     {"classSmallIcon", IconJson(share.icons[kClassSmall])},
                     {"classIcon", IconJson(share.icons[kClassBig])}});
}
