// gromel-probe.dll: hooked into the launcher's thread by the driver, it reads what only the
// launcher's own process can: its controls' fonts.

#include "Probe.h"

namespace {

HINSTANCE self = nullptr;
HHOOK before = nullptr;

BOOL CALLBACK AddFont(HWND child, LPARAM lp) {
    auto* fonts = reinterpret_cast<ProbeFonts*>(lp);
    if (fonts->count >= kProbeMaxControls) return FALSE;
    const auto font = reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0));
    LOGFONTW logFont{};
    if (!font || !GetObjectW(font, sizeof logFont, &logFont)) logFont.lfHeight = 0;
    fonts->controls[fonts->count].id = GetDlgCtrlID(child);
    fonts->controls[fonts->count].height = logFont.lfHeight;
    ++fonts->count;
    return TRUE;
}

LRESULT CALLBACK BeforeProc(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION) {
        const auto& sent = *reinterpret_cast<const CWPSTRUCT*>(lp);
        static const UINT fontsMessage = RegisterWindowMessageW(kProbeFontsMessage);
        if (sent.message == fontsMessage) {
            auto* fonts = reinterpret_cast<ProbeFonts*>(sent.lParam);
            fonts->count = 0;
            EnumChildWindows(sent.hwnd, AddFont, sent.lParam);
        }
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace

extern "C" __declspec(dllexport) BOOL InstallProbe(DWORD threadId) {
    before = SetWindowsHookExW(WH_CALLWNDPROC, BeforeProc, self, threadId);
    return before != nullptr;
}

extern "C" __declspec(dllexport) void RemoveProbe() {
    if (before) UnhookWindowsHookEx(before);
    before = nullptr;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) self = instance;
    return TRUE;
}
