// Turns Win32 error codes into the driver's messages.

#include "DriverError.h"

#include <memory>

namespace {

// FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text, and that memory goes back
// through LocalFree, not delete.
struct LocalDeleter {
    void operator()(wchar_t* p) const noexcept { LocalFree(p); }
};

std::string SystemMessage(DWORD code) {
    wchar_t* raw = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&raw), 0, nullptr);
    const std::unique_ptr<wchar_t, LocalDeleter> text{raw};
    // With no text for the code, raw stays null and length 0, so the result is empty and the
    // caller's message still carries the number.
    std::wstring_view message{raw ? raw : L"", length};
    // System messages usually end in a full stop and a line break; cut off, "Access is denied"
    // runs on into " (error 5)" on one line.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.'))
        message.remove_suffix(1);
    return Utf8(message);
}

}  // namespace

Win32Error::Win32Error(const char* call, DWORD code)
    : DriverError(kExitFailure, std::string{call} + " failed: " + SystemMessage(code) + " (error " +
                                    std::to_string(code) + ")") {}

std::string Utf8(std::wstring_view text) {
    // The conversion calls treat a zero length as an error, so empty text returns first.
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // The first call only measures. With an explicit length no terminator is counted, so bytes is
    // exactly the string's size.
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), bytes, nullptr, nullptr);
    return out;
}

std::wstring Wide(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    const int chars = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(chars), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), chars);
    return out;
}
