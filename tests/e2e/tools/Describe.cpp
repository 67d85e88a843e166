// Gathers the describe command's JSON from the launcher's window and its controls.

#include "Describe.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "DriverError.h"
#include "Json.h"
#include "Messages.h"
#include "TopLevelWindow.h"
#include "runtime/Win32Handles.h"

namespace {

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
int DpiOf(HWND hwnd) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    if (const FARPROC proc = GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")) {
        // Going through void(*)() is the cast GCC accepts between unrelated function types.
        const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(reinterpret_cast<void (*)()>(proc));
        return static_cast<int>(getDpi(hwnd));
    }
    const WindowDC screen{nullptr};
    if (!screen.get()) throw Win32Error("GetDC");
    return GetDeviceCaps(screen.get(), LOGPIXELSX);
}

// Where a text field shows its first and last characters, in its client area, and how wide
// that is: a last character at or past the width is cut off.
void AddTextPositions(Json& json, HWND field, const Deadline& deadline) {
    const auto length = static_cast<WPARAM>(Send(field, WM_GETTEXTLENGTH, 0, 0, deadline));
    const auto x = [&](WPARAM index) {
        const auto at = static_cast<DWORD>(Send(field, EM_POSFROMCHAR, index, 0, deadline));
        return static_cast<short>(LOWORD(at));
    };
    RECT client{};
    GetClientRect(field, &client);
    json["firstCharX"] = length ? x(0) : 0;
    json["lastCharX"] = length ? x(length - 1) : 0;
    json["clientWidth"] = client.right;
}

BOOL CALLBACK CollectChild(HWND hwnd, LPARAM lp) {
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(hwnd);
    return TRUE;
}

// A control by the name the harness gives it, else by its id.
Json ControlJson(HWND control) {
    const int id = GetDlgCtrlID(control);
    const std::string name = ControlName(id);
    return {{"id", id}, {"name", name.empty() ? Json(nullptr) : Json(name)}};
}

Json ControlOf(HWND parent, HWND control) {
    if (!control || !IsChild(parent, control)) return nullptr;
    return ControlJson(control);
}

// How the tab order names a control: by its name, or by its id where it has none.
Json TabStop(HWND control) {
    const Json json = ControlJson(control);
    return json["name"].is_null() ? json["id"] : json["name"];
}

Json ChildJson(HWND parent, HWND child, const Deadline& deadline) {
    RECT rc{};
    GetWindowRect(child, &rc);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rc), 2);
    Json json = ControlJson(child);
    json.update(Json{{"class", JsonText(ClassName(child))},
                     {"text", JsonText(SentText(child, deadline))},
                     {"rect", RectJson(rc)}});
    // ES_READONLY means other things in other classes, so it is only read where it applies.
    if (IsClass(child, WC_EDITW)) {
        json["readOnly"] = (StyleOf(child) & ES_READONLY) != 0;
        AddTextPositions(json, child, deadline);
    } else {
        json["readOnly"] = nullptr;
    }
    json["visible"] = IsWindowVisible(child) != FALSE;
    json["enabled"] = IsWindowEnabled(child) != FALSE;
    return json;
}

Json FocusJson(HWND hwnd, DWORD tid) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(tid, &info)) throw Win32Error("GetGUIThreadInfo");
    return ControlOf(hwnd, info.hwndFocus);
}

// From the window's first tab stop; the walk ends when GetNextDlgTabItem comes back to a control
// it has already given.
void AddTabOrder(Json& json, HWND hwnd) {
    HWND control = GetNextDlgTabItem(hwnd, nullptr, FALSE);
    if (!control) {
        json["tabOrder"] = nullptr;
        json["tabOrderReturnsTo"] = nullptr;
        return;
    }
    std::vector<HWND> visited{control};
    Json order = Json::array({TabStop(control)});
    Json returnsTo = nullptr;
    for (;;) {
        control = GetNextDlgTabItem(hwnd, control, FALSE);
        if (!control) break;
        if (std::find(visited.begin(), visited.end(), control) != visited.end()) {
            returnsTo = TabStop(control);
            break;
        }
        visited.push_back(control);
        order.push_back(TabStop(control));
    }
    json["tabOrder"] = order;
    json["tabOrderReturnsTo"] = returnsTo;
}

// The button that Enter presses now.
Json DefIdJson(HWND hwnd, const Deadline& deadline) {
    const auto result = static_cast<DWORD>(Send(hwnd, DM_GETDEFID, 0, 0, deadline));
    if (HIWORD(result) != DC_HASDEFID) return nullptr;
    const HWND button = GetDlgItem(hwnd, LOWORD(result));
    return button ? ControlJson(button) : Json{{"id", LOWORD(result)}, {"name", nullptr}};
}

}  // namespace

Json RectJson(const RECT& rc) {
    return {{"left", rc.left}, {"top", rc.top}, {"right", rc.right}, {"bottom", rc.bottom}};
}

std::string DescribeWindow(HWND hwnd, const Deadline& deadline) {
    const DWORD tid = GetWindowThreadProcessId(hwnd, nullptr);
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
    Json childList = Json::array();
    for (HWND child : children) childList.push_back(ChildJson(hwnd, child, deadline));

    Json json{{"hwnd", HandleNumber(hwnd)},
              {"caption", JsonText(SentText(hwnd, deadline))},
              {"windowRect", RectJson(window)},
              {"clientSize", {{"width", client.right}, {"height", client.bottom}}},
              {"clientOrigin", {{"x", origin.x}, {"y", origin.y}}},
              {"style",
               {{"thickFrame", (style & WS_THICKFRAME) != 0},
                {"maximizeBox", (style & WS_MAXIMIZEBOX) != 0}}},
              {"dpi", DpiOf(hwnd)},
              {"children", childList},
              {"focus", FocusJson(hwnd, tid)}};
    AddTabOrder(json, hwnd);
    json["defId"] = DefIdJson(hwnd, deadline);
    return JsonLine(json);
}
