// Turns a run-time error into the one message box the user sees before the program ends.

#include "runtime/ErrorReport.h"

#include <windows.h>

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
    // The system's own words for an error code, without the trailing line break. Inserts such
    // as the "%1" of "%1 is not a valid Win32 application." name the failure's subject.
    void AppendSystemReason(DWORD code, const wchar_t* subject) noexcept {
        const wchar_t* insert = subject ? subject : L"The program";
        const DWORD_PTR inserts[] = {
            reinterpret_cast<DWORD_PTR>(insert), reinterpret_cast<DWORD_PTR>(insert),
            reinterpret_cast<DWORD_PTR>(insert), reinterpret_cast<DWORD_PTR>(insert)};
        wchar_t reason[512];
        DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                                 nullptr, code, 0, reason, ARRAYSIZE(reason),
                                 reinterpret_cast<va_list*>(const_cast<DWORD_PTR*>(inserts)));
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
    wchar_t buffer_[kCapacity] = {};
    int length_ = 0;
};

}  // namespace

RunTimeError Win32Error(const wchar_t* what, const wchar_t* subject) noexcept {
    const DWORD code = GetLastError();
    return RunTimeError{what, subject, code};
}

void ShowRunTimeError(const RunTimeError& error, const wchar_t* caption) noexcept {
    MessageText text;
    text.Append(error.What());
    if (error.Subject()) text.AppendParagraph(error.Subject());
    if (error.SystemError()) text.AppendSystemReason(error.SystemError(), error.Subject());
    MessageBoxW(nullptr, text.get(), caption, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}
