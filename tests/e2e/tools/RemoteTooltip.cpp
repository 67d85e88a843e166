// Tooltip messages carry pointers that neither Windows nor Wine marshal between processes,
// so the TOOLINFOW and the text buffer are placed in the launcher's own address space.

#include "RemoteTooltip.h"

#include <commctrl.h>

#include <cwchar>

#include "DriverError.h"
#include "Messages.h"
#include "RemoteMemory.h"
#include "runtime/Win32Handles.h"

namespace {

// Comfortably more than the 1024 characters a tooltip hands out.
constexpr std::size_t kTextChars = 4096;

bool IsToolTip(HWND hwnd) {
    wchar_t name[64]{};
    const int length = GetClassNameW(hwnd, name, 64);
    return CompareStringOrdinal(name, length, TOOLTIPS_CLASSW, -1, TRUE) == CSTR_EQUAL;
}

BOOL CALLBACK CollectToolTip(HWND hwnd, LPARAM lp) {
    if (IsToolTip(hwnd)) reinterpret_cast<std::vector<HWND>*>(lp)->push_back(hwnd);
    return TRUE;
}

// Both ends are i686 builds, so the structure has the same layout on either side.
ToolTipTool ReadTool(HWND tip, WPARAM index, const RemoteMemory& info, const RemoteMemory& text,
                     const Deadline& deadline) {
    // A null lpszText keeps TTM_ENUMTOOLSW from copying text into a buffer it cannot size.
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    info.Write(&tool, sizeof tool);
    if (!Send(tip, TTM_ENUMTOOLSW, index, info.lparam(), deadline)) return {};
    info.Read(&tool, sizeof tool);

    TTTOOLINFOW query{};
    query.cbSize = sizeof query;
    query.hwnd = tool.hwnd;
    query.uId = tool.uId;
    query.lpszText = static_cast<wchar_t*>(text.get());
    info.Write(&query, sizeof query);
    const wchar_t empty = L'\0';
    text.Write(&empty, sizeof empty);
    Send(tip, TTM_GETTEXTW, kTextChars, info.lparam(), deadline);

    std::wstring buffer(kTextChars, L'\0');
    text.Read(buffer.data(), kTextChars * sizeof(wchar_t));
    buffer.resize(std::wcslen(buffer.c_str()));

    const HWND target = (tool.uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.uId) : tool.hwnd;
    return {target, tool.uFlags, buffer};
}

}  // namespace

std::vector<ToolTipTool> ReadThreadToolTips(DWORD pid, DWORD tid, const Deadline& deadline) {
    std::vector<HWND> tips;
    EnumThreadWindows(tid, CollectToolTip, reinterpret_cast<LPARAM>(&tips));
    std::vector<ToolTipTool> tools;
    if (tips.empty()) return tools;

    UniqueHandle process{
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid)};
    if (!process) throw Win32Error("OpenProcess");
    const RemoteMemory info{process.get(), sizeof(TTTOOLINFOW)};
    const RemoteMemory text{process.get(), kTextChars * sizeof(wchar_t)};
    for (HWND tip : tips) {
        const auto count = static_cast<WPARAM>(Send(tip, TTM_GETTOOLCOUNT, 0, 0, deadline));
        for (WPARAM i = 0; i < count; ++i) {
            ToolTipTool tool = ReadTool(tip, i, info, text, deadline);
            if (tool.target) tools.push_back(std::move(tool));
        }
    }
    return tools;
}
