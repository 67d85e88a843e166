#pragma once
// The program's one run-time error: what failed, in words for the user, and the system's reason.

#include <cstdint>

class RunTimeError {
public:
    // Every string must have static storage: an error is shown far from where it is thrown,
    // and copying text here would drag std::string into every throw.
    constexpr explicit RunTimeError(const wchar_t* what, const wchar_t* subject = nullptr,
                                    std::uint32_t systemError = 0, const wchar_t* hint = nullptr,
                                    const wchar_t* insert = nullptr) noexcept
        : what_(what), subject_(subject), systemError_(systemError), hint_(hint), insert_(insert) {}

    constexpr const wchar_t* What() const noexcept { return what_; }
    // The thing the failure is about (a command line, say), or null.
    constexpr const wchar_t* Subject() const noexcept { return subject_; }
    // The system's error code, or 0 when the failure is our own (an overflow).
    constexpr std::uint32_t SystemError() const noexcept { return systemError_; }
    // What the user can do about it, or null.
    constexpr const wchar_t* Hint() const noexcept { return hint_; }
    // What the system's reason names where its message has a "%1" (a program's file), or null.
    constexpr const wchar_t* Insert() const noexcept { return insert_; }

private:
    const wchar_t* what_;
    const wchar_t* subject_;
    std::uint32_t systemError_;
    const wchar_t* hint_;
    const wchar_t* insert_;
};
