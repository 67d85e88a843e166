// gromel-probe.dll: hooked into the launcher's thread by the driver, it reads what only the
// launcher's own process can (its controls' fonts) and nests a DPI change as Windows can.

#include "Probe.h"

namespace {

// A hook procedure is handed nothing of ours, so what the probe keeps lives here.
struct ProbeState {
    HINSTANCE self = nullptr;
    HHOOK before = nullptr;
    HHOOK after = nullptr;
    // The change to nest, from the arming message until it has been sent.
    bool armed = false;
    ProbeNest* nest = nullptr;  // the driver's memory in this process, alive while it waits
    int dpiChangeDepth = 0;
} probe;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables): hooks get no pointer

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
        static const UINT nestMessage = RegisterWindowMessageW(kProbeNestMessage);
        if (sent.message == fontsMessage) {
            auto* fonts = reinterpret_cast<ProbeFonts*>(sent.lParam);
            fonts->count = 0;
            EnumChildWindows(sent.hwnd, AddFont, sent.lParam);
        } else if (sent.message == nestMessage) {
            probe.nest = reinterpret_cast<ProbeNest*>(sent.lParam);
            probe.armed = true;
        } else if (sent.message == WM_DPICHANGED) {
            ++probe.dpiChangeDepth;
        } else if (sent.message == WM_WINDOWPOSCHANGED && probe.armed &&
                   probe.dpiChangeDepth == 1 && !GetParent(sent.hwnd)) {
            // The first one that the change's own SetWindowPos sends, still inside it.
            probe.armed = false;
            probe.nest->sentInside = TRUE;
            SendMessageW(sent.hwnd, WM_DPICHANGED, MAKEWPARAM(probe.nest->dpi, probe.nest->dpi),
                         reinterpret_cast<LPARAM>(&probe.nest->suggested));
        }
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

LRESULT CALLBACK AfterProc(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION && reinterpret_cast<const CWPRETSTRUCT*>(lp)->message == WM_DPICHANGED)
        --probe.dpiChangeDepth;
    return CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace

extern "C" __declspec(dllexport) BOOL InstallProbe(DWORD threadId) {
    probe.before = SetWindowsHookExW(WH_CALLWNDPROC, BeforeProc, probe.self, threadId);
    probe.after = SetWindowsHookExW(WH_CALLWNDPROCRET, AfterProc, probe.self, threadId);
    return probe.before && probe.after;
}

extern "C" __declspec(dllexport) void RemoveProbe() {
    if (probe.before) UnhookWindowsHookEx(probe.before);
    if (probe.after) UnhookWindowsHookEx(probe.after);
    probe.before = probe.after = nullptr;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) probe.self = instance;
    return TRUE;
}
