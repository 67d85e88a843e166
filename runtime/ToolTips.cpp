// Tooltips through comctl32, which is not one of the DLLs Windows maps from its own folder
// whatever lies beside the exe: so it is loaded by its full place, never imported.

#include "runtime/ToolTips.h"

#include <commctrl.h>

#include "runtime/ErrorReport.h"
#include "runtime/SystemLibrary.h"

namespace {

constexpr wchar_t kToolTipsFailed[] = L"The window's tooltips could not be created.";

void InitToolTipClass(FormState& form) {
    form.commonControls = LoadSystemLibrary(L"comctl32.dll");
    if (!form.commonControls) throw Win32Error(kToolTipsFailed);
    using InitCommonControlsExFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    const auto init =
        SystemFunction<InitCommonControlsExFn>(form.commonControls.get(), "InitCommonControlsEx");
    if (!init) throw Win32Error(kToolTipsFailed);
    // It sets no error code: the system has no reason to give.
    const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_BAR_CLASSES};
    if (!init(&classes)) throw RunTimeError{kToolTipsFailed};
}

}  // namespace

void CreateToolTips(FormState& form) {
    const HWND parent = form.window.get();
    HWND hwndTip = nullptr;
    for (std::size_t i = 0; i < form.controlCount; ++i) {
        const ControlWindow& c = form.controls[i];
        if (!c.description->toolTip) continue;
        if (!hwndTip) {
            InitToolTipClass(form);
            // Owned by the form, so it goes when the form goes.
            hwndTip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                      WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr,
                                      form.hinst, nullptr);
            if (!hwndTip) throw Win32Error(kToolTipsFailed);
        }
        TOOLINFOW tool{};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = parent;
        tool.uId = reinterpret_cast<UINT_PTR>(c.hwnd);
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): TTM_ADDTOOLW only reads the text
        tool.lpszText = const_cast<LPWSTR>(c.description->toolTip);
        SendMessageW(hwndTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}
