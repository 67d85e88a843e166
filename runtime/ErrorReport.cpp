// Turns a run-time error into the one message box the user sees before the program ends.

#include "runtime/ErrorReport.h"

#include <windows.h>

#include "runtime/Win32Handles.h"
#include "runtime/core/MessageInserts.h"

namespace {

class MessageText {
public:
    void Append(const wchar_t* text) noexcept {
        while (*text && length_ + 1 < kCapacity) buffer_[length_++] = *text++;
        buffer_[length_] = L'\0';
    }
    void AppendParagraph(const wchar_t* text) noexcept {
        if (length_) Append(L"\n\n");
        Append(text);
    }
    // The system's own words for an error code, without the trailing line break. A message
    // that names inserts, such as the "%1" of "%1 is not a valid Win32 application.", gets one
    // argument for each it names, all of them what the failure concerns; any other message is
    // taken as it stands, so none can read an argument that is not there.
    void AppendSystemReason(DWORD code, const wchar_t* insert) noexcept {
        constexpr DWORD kFromSystem = FORMAT_MESSAGE_FROM_SYSTEM;
        wchar_t reason[512];
        DWORD n = FormatMessageW(kFromSystem | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                 reason, ARRAYSIZE(reason), nullptr);
        const int inserts = HighestInsert(reason, n);
        if (inserts > kMaxInserts) {
            n = 0;  // no system message names so many: the code alone says more
        } else if (inserts > 0) {
            DWORD_PTR arguments[kMaxInserts];
            const wchar_t* named = insert ? insert : L"The program";
            for (DWORD_PTR& argument : arguments) argument = reinterpret_cast<DWORD_PTR>(named);
            n = FormatMessageW(kFromSystem | FORMAT_MESSAGE_ARGUMENT_ARRAY, nullptr, code, 0,
                               reason, ARRAYSIZE(reason), reinterpret_cast<va_list*>(arguments));
        }
        while (n && (reason[n - 1] == L'\n' || reason[n - 1] == L'\r' || reason[n - 1] == L' '))
            --n;
        if (n == 0) {
            wsprintfW(reason, L"The system reported error %lu.", code);
        } else {
            reason[n] = L'\0';
        }
        AppendParagraph(reason);
    }
    const wchar_t* get() const noexcept { return buffer_; }

private:
    static constexpr int kCapacity = 2048;
    static constexpr int kMaxInserts = 9;
    wchar_t buffer_[kCapacity] = {};
    int length_ = 0;
};

// The keys and the mouse button that press a button may still be held when its handler fails.
constexpr int kPressingKeys[] = {VK_RETURN, VK_SPACE, VK_LBUTTON, VK_RBUTTON};
constexpr ULONGLONG kLongestWaitForReleaseMs = 2000;

void WaitUntilKeysAreReleased() noexcept {
    const ULONGLONG end = GetTickCount64() + kLongestWaitForReleaseMs;
    for (;;) {
        bool held = false;
        for (int key : kPressingKeys) held = held || (GetAsyncKeyState(key) & 0x8000) != 0;
        if (!held || GetTickCount64() >= end) return;
        Sleep(10);
    }
}

void DropQueuedInput() noexcept {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {}
    while (PeekMessageW(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {}
}

// A hook procedure is handed nothing of ours, so what the one box at a time needs lives here.
struct BoxHook {
    HHOOK hook = nullptr;
    bool appeared = false;
} box;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables): a hook gets no pointer

// The box is activated as it appears: keys and clicks queued up to then were the user's answer
// to the window that failed, not to the box. Later activations are the user's own.
LRESULT CALLBACK DropInputWhenTheBoxAppears(int code, WPARAM wp, LPARAM lp) noexcept {
    if (code == HCBT_ACTIVATE && !box.appeared) {
        box.appeared = true;
        DropQueuedInput();
    }
    return CallNextHookEx(box.hook, code, wp, lp);
}

}  // namespace

RunTimeError Win32Error(const wchar_t* what, const wchar_t* subject, const wchar_t* hint) noexcept {
    const DWORD code = GetLastError();
    return RunTimeError{what, subject, code, hint};
}

void ShowRunTimeError(const RunTimeError& error, const wchar_t* caption, HWND owner) noexcept {
    MessageText text;
    text.Append(error.What());
    if (error.Subject()) text.AppendParagraph(error.Subject());
    if (error.SystemError()) text.AppendSystemReason(error.SystemError(), error.Insert());
    if (error.Hint()) text.AppendParagraph(error.Hint());

    WaitUntilKeysAreReleased();
    box = BoxHook{};
    const UniqueHook hook{
        SetWindowsHookExW(WH_CBT, DropInputWhenTheBoxAppears, nullptr, GetCurrentThreadId())};
    box.hook = hook.get();
    MessageBoxW(owner, text.get(), caption, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}
