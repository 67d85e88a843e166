// Gathers the describe command's JSON from the launcher's window and its controls.

#include "Describe.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "DriverError.h"
#include "Json.h"
#include "Messages.h"
#include "RemoteTooltip.h"
#include "TopLevelWindow.h"
#include "runtime/Win32Handles.h"

namespace {

constexpr int kCommand1 = 101;
constexpr int kText1 = 104;

std::string RectJson(const RECT& rc) {
    return JsonObject{}
        .Number("left", rc.left)
        .Number("top", rc.top)
        .Number("right", rc.right)
        .Number("bottom", rc.bottom)
        .Text();
}

// WM_GETTEXT, which Wine and Windows marshal between processes, asks the control itself.
std::wstring SentText(HWND hwnd, const Deadline& deadline) {
    const LRESULT length = Send(hwnd, WM_GETTEXTLENGTH, 0, 0, deadline);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied =
        Send(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), deadline);
    text.resize(static_cast<std::size_t>(std::clamp<LRESULT>(copied, 0, length)));
    return text;
}

std::wstring ClassName(HWND hwnd) {
    wchar_t name[256]{};
    const int length = GetClassNameW(hwnd, name, 256);
    return {name, static_cast<std::size_t>(length > 0 ? length : 0)};
}

bool IsClass(HWND hwnd, const wchar_t* name) {
    const std::wstring actual = ClassName(hwnd);
    return CompareStringOrdinal(actual.c_str(), static_cast<int>(actual.size()), name, -1, TRUE) ==
           CSTR_EQUAL;
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

// GetDpiForWindow is missing before Windows 10, so it is looked up rather than linked.
void AddDpi(JsonObject& json, HWND hwnd) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    if (const FARPROC proc = GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")) {
        // Going through void(*)() is the cast GCC accepts between unrelated function types.
        const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(reinterpret_cast<void (*)()>(proc));
        json.Number("dpi", getDpi(hwnd)).String("dpiSource", L"GetDpiForWindow");
        return;
    }
    const WindowDC screen{nullptr};
    if (!screen.get()) throw Win32Error("GetDC");
    json.Number("dpi", GetDeviceCaps(screen.get(), LOGPIXELSX)).String("dpiSource", L"LOGPIXELSX");
}

BOOL CALLBACK CollectChild(HWND hwnd, LPARAM lp) {
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(hwnd);
    return TRUE;
}

std::string ControlId(HWND parent, HWND control) {
    if (!control || !IsChild(parent, control)) return "null";
    return std::to_string(GetDlgCtrlID(control));
}

std::string ChildJson(HWND parent, HWND child, const Deadline& deadline) {
    RECT rc{};
    GetWindowRect(child, &rc);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rc), 2);
    const DWORD style = StyleOf(child);
    JsonObject json;
    json.Number("hwnd", HandleNumber(child))
        .Number("id", GetDlgCtrlID(child))
        .String("class", ClassName(child))
        .String("text", SentText(child, deadline))
        .Raw("rect", RectJson(rc))
        .Number("style", style)
        .Bool("tabStop", (style & WS_TABSTOP) != 0);
    // These bits mean other things in other classes, so they are only read where they apply.
    if (IsClass(child, WC_EDITW))
        json.Bool("readOnly", (style & ES_READONLY) != 0);
    else
        json.Null("readOnly");
    if (IsClass(child, WC_BUTTONW))
        json.Bool("ownerDraw", (style & BS_TYPEMASK) == BS_OWNERDRAW);
    else
        json.Null("ownerDraw");
    return json.Bool("visible", IsWindowVisible(child) != FALSE)
        .Bool("enabled", IsWindowEnabled(child) != FALSE)
        .Text();
}

void AddFocus(JsonObject& json, HWND hwnd, DWORD tid) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(tid, &info)) throw Win32Error("GetGUIThreadInfo");
    if (info.hwndFocus) {
        json.Raw("focus", JsonObject{}
                              .Number("hwnd", HandleNumber(info.hwndFocus))
                              .Raw("id", ControlId(hwnd, info.hwndFocus))
                              .Text());
    } else {
        json.Null("focus");
    }
    json.Bool("active", info.hwndActive == hwnd).Bool("foreground", GetForegroundWindow() == hwnd);
}

// The walk ends when GetNextDlgTabItem comes back to a control it has already given.
void AddTabOrder(JsonObject& json, HWND hwnd) {
    HWND control = GetDlgItem(hwnd, kCommand1);
    if (!control) {
        json.Null("tabOrder").Null("tabOrderReturnsTo");
        return;
    }
    std::vector<HWND> visited{control};
    JsonArray order;
    order.Number(GetDlgCtrlID(control));
    std::string returnsTo = "null";
    for (;;) {
        control = GetNextDlgTabItem(hwnd, control, FALSE);
        if (!control) break;
        if (std::find(visited.begin(), visited.end(), control) != visited.end()) {
            returnsTo = ControlId(hwnd, control);
            break;
        }
        visited.push_back(control);
        order.Number(GetDlgCtrlID(control));
    }
    json.Raw("tabOrder", order.Text()).Raw("tabOrderReturnsTo", returnsTo);
}

std::string DefIdJson(HWND hwnd, const Deadline& deadline) {
    const auto result = static_cast<DWORD>(Send(hwnd, DM_GETDEFID, 0, 0, deadline));
    return JsonObject{}
        .Number("result", result)
        .Bool("hasDefId", HIWORD(result) == DC_HASDEFID)
        .Number("id", LOWORD(result))
        .Text();
}

void AddToolTips(JsonObject& json, HWND hwnd, DWORD pid, DWORD tid, const Deadline& deadline) {
    std::vector<ToolTipTool> tools;
    try {
        tools = ReadThreadToolTips(pid, tid, deadline);
    } catch (const DriverError& e) {
        // The rest of the description is still worth having.
        json.Null("tooltips").Null("text1Tooltip").String("tooltipError", Wide(e.what()));
        return;
    }
    const HWND text1 = GetDlgItem(hwnd, kText1);
    JsonArray list;
    const ToolTipTool* forText1 = nullptr;
    for (const ToolTipTool& tool : tools) {
        list.Raw(JsonObject{}
                     .Number("hwnd", HandleNumber(tool.target))
                     .Raw("controlId", ControlId(hwnd, tool.target))
                     .Number("flags", tool.flags)
                     .String("text", tool.text)
                     .Text());
        if (text1 && tool.target == text1 && !forText1) forText1 = &tool;
    }
    json.Raw("tooltips", list.Text());
    if (forText1)
        json.String("text1Tooltip", forText1->text);
    else
        json.Null("text1Tooltip");
}

}  // namespace

std::string DescribeWindow(HWND hwnd, const Deadline& deadline) {
    DWORD pid = 0;
    const DWORD tid = GetWindowThreadProcessId(hwnd, &pid);
    if (tid == 0) throw DriverError(kExitTimeout, "the window went away");

    RECT window{};
    if (!GetWindowRect(hwnd, &window)) throw Win32Error("GetWindowRect");
    RECT client{};
    if (!GetClientRect(hwnd, &client)) throw Win32Error("GetClientRect");
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    const DWORD style = StyleOf(hwnd);

    std::vector<HWND> children;
    EnumChildWindows(hwnd, CollectChild, reinterpret_cast<LPARAM>(&children));
    JsonArray childList;
    for (HWND child : children) childList.Raw(ChildJson(hwnd, child, deadline));

    JsonObject json;
    json.Number("hwnd", HandleNumber(hwnd))
        .Number("pid", pid)
        .Number("tid", tid)
        .String("caption", SentText(hwnd, deadline))
        .Raw("windowRect", RectJson(window))
        .Raw("clientSize",
             JsonObject{}.Number("width", client.right).Number("height", client.bottom).Text())
        .Raw("clientOrigin", JsonObject{}.Number("x", origin.x).Number("y", origin.y).Text())
        .Raw("style", JsonObject{}
                          .Bool("thickFrame", (style & WS_THICKFRAME) != 0)
                          .Bool("maximizeBox", (style & WS_MAXIMIZEBOX) != 0)
                          .Bool("minimizeBox", (style & WS_MINIMIZEBOX) != 0)
                          .Bool("sysMenu", (style & WS_SYSMENU) != 0)
                          .Number("bits", style)
                          .Text())
        .Number("exStyle", static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)))
        .Bool("visible", IsWindowVisible(hwnd) != FALSE);
    AddDpi(json, hwnd);
    json.Raw("children", childList.Text());
    AddFocus(json, hwnd, tid);
    AddTabOrder(json, hwnd);
    json.Raw("defId", DefIdJson(hwnd, deadline));
    AddToolTips(json, hwnd, pid, tid, deadline);
    return json.Text();
}
