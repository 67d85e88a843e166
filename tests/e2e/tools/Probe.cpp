// gromel-probe.dll: hooked into the launcher's thread by the driver, it reads what only the
// launcher's own process can (its controls' fonts; its icons, which Wine draws in no other
// process) and nests a DPI change as Windows can.

#include "Probe.h"

#include "runtime/Dpi.h"  // WM_GETDPISCALEDSIZE
#include "runtime/Win32Handles.h"

namespace {

// A hook procedure is handed nothing of ours, so what the probe keeps lives here.
struct ProbeState {
    HINSTANCE self = nullptr;
    HHOOK before = nullptr;
    HHOOK after = nullptr;
    // The change to nest, from the arming message until it has been sent (or, flipping, until
    // the most have been sent).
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

// Fails with the system's code; the driver reports it.
bool DrawOn(HICON icon, LONG width, LONG height, COLORREF back, DWORD* pixels) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const UniqueBitmap bitmap{CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0)};
    const MemoryDC dc{nullptr};
    if (!bitmap || !dc.get()) return false;
    const SelectGuard keep{dc.get(), bitmap.get()};
    const UniqueBrush brush{CreateSolidBrush(back)};
    const RECT all{0, 0, width, height};
    if (!brush || !FillRect(dc.get(), &all, brush.get())) return false;
    if (!DrawIconEx(dc.get(), 0, 0, icon, width, height, 0, nullptr, DI_NORMAL)) return false;
    GdiFlush();
    const auto* from = static_cast<const DWORD*>(bits);
    for (LONG i = 0; i < width * height; ++i) pixels[i] = from[i] & 0x00FFFFFF;
    return true;
}

// The icon at its own size: its colour bitmap's, or half its mask's for a monochrome icon.
bool Draw(HICON icon, DrawnIcon& out) {
    out.width = out.height = 0;
    if (!icon) return true;
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return false;
    const UniqueBitmap mask{info.hbmMask};
    const UniqueBitmap color{info.hbmColor};
    BITMAP bm{};
    if (!GetObjectW(color ? color.get() : mask.get(), sizeof bm, &bm)) return false;
    const LONG height = color ? bm.bmHeight : bm.bmHeight / 2;
    if (bm.bmWidth < 1 || height < 1 || bm.bmWidth > kLargestIcon || height > kLargestIcon) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    out.width = bm.bmWidth;
    out.height = height;
    return DrawOn(icon, out.width, out.height, RGB(0, 0, 0), out.onBlack) &&
           DrawOn(icon, out.width, out.height, RGB(255, 255, 255), out.onWhite);
}

// Inside the window's own thread, so WM_GETICON goes straight to its window procedure.
void DrawIcons(HWND hwnd, ProbeIcons& out) {
    const HICON icons[kIconSources] = {
        reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0)),
        reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0)),
        reinterpret_cast<HICON>(GetClassLongPtrW(hwnd, GCLP_HICONSM)),
        reinterpret_cast<HICON>(GetClassLongPtrW(hwnd, GCLP_HICON)),
    };
    out.error = 0;
    for (int i = 0; i < kIconSources; ++i) {
        if (!Draw(icons[i], out.icons[i]) && !out.error) out.error = GetLastError();
    }
    out.drawn = 1;
}

bool IsCornerOf(POINT corner, const ProbeDpiChange& change) noexcept {
    return corner.x == change.suggested.left && corner.y == change.suggested.top;
}

// Sends a change as the system does: the size query first where the protocol has it.
void SendDpiChange(HWND hwnd, ProbeDpiChange& change) {
    if (probe.nest->askSize) {
        SIZE size{};
        SendMessageW(hwnd, WM_GETDPISCALEDSIZE, change.dpi, reinterpret_cast<LPARAM>(&size));
    }
    ++probe.nest->sent;
    SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(change.dpi, change.dpi),
                 reinterpret_cast<LPARAM>(&change.suggested));
}

// The window has been moved to corner during a DPI change: where that puts it on the monitor of
// the nested change, the system tells it of that one.
void Landed(HWND hwnd, POINT corner) {
    ProbeNest& nest = *probe.nest;
    if (!IsCornerOf(corner, nest.first)) return;
    probe.armed = false;
    SendDpiChange(hwnd, nest.nested);
}

// The monitor that holds the larger part of the window; the left one at a tie.
UINT DpiWhereMostly(const RECT& window, const ProbeMonitors& monitors) noexcept {
    return monitors.boundary - window.left >= window.right - monitors.boundary ? monitors.leftDpi
                                                                               : monitors.rightDpi;
}

// The window has been moved or resized during a DPI change: where its larger part now stands on
// the other monitor, the system tells it of that monitor's DPI, with the size the window asks for
// there at its corner.
void Flipped(HWND hwnd) {
    ProbeNest& nest = *probe.nest;
    RECT window{};
    GetWindowRect(hwnd, &window);
    const UINT dpi = DpiWhereMostly(window, nest.monitors);
    const UINT lastDpi = nest.sent ? nest.sentChanges[nest.sent - 1].dpi : nest.first.dpi;
    if (dpi == lastDpi) return;
    if (nest.sent == kProbeMostNested) {
        probe.armed = false;
        return;
    }
    SIZE size{};
    SendMessageW(hwnd, WM_GETDPISCALEDSIZE, dpi, reinterpret_cast<LPARAM>(&size));
    const LONG left = window.left + nest.monitors.drift;
    ProbeDpiChange& change = nest.sentChanges[nest.sent];
    change = ProbeDpiChange{dpi, RECT{left, window.top, left + size.cx, window.top + size.cy}};
    ++nest.sent;
    SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(&change.suggested));
}

LRESULT CALLBACK BeforeProc(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION) {
        const auto& sent = *reinterpret_cast<const CWPSTRUCT*>(lp);
        static const UINT fontsMessage = RegisterWindowMessageW(kProbeFontsMessage);
        static const UINT nestMessage = RegisterWindowMessageW(kProbeNestMessage);
        static const UINT iconsMessage = RegisterWindowMessageW(kProbeIconsMessage);
        if (sent.message == fontsMessage) {
            auto* fonts = reinterpret_cast<ProbeFonts*>(sent.lParam);
            fonts->count = 0;
            EnumChildWindows(sent.hwnd, AddFont, sent.lParam);
        } else if (sent.message == iconsMessage) {
            DrawIcons(sent.hwnd, *reinterpret_cast<ProbeIcons*>(sent.lParam));
        } else if (sent.message == nestMessage) {
            probe.nest = reinterpret_cast<ProbeNest*>(sent.lParam);
            probe.armed = true;
        } else if (sent.message == WM_DPICHANGED) {
            ++probe.dpiChangeDepth;
        } else if (sent.message == WM_WINDOWPOSCHANGED && probe.armed &&
                   probe.dpiChangeDepth >= 1 && !GetParent(sent.hwnd)) {
            // A move or resize that the change's own layout makes, still inside it.
            const auto& pos = *reinterpret_cast<const WINDOWPOS*>(sent.lParam);
            if (probe.nest->flip)
                Flipped(sent.hwnd);
            else if (!(pos.flags & SWP_NOMOVE))
                Landed(sent.hwnd, POINT{pos.x, pos.y});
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
