#pragma once
// How a driver command fails: a message for stderr and the exit code the harness reads.

#include <windows.h>

#include <stdexcept>
#include <string>
#include <string_view>

constexpr int kExitFailure = 1;
constexpr int kExitTimeout = 2;  // also "not found": the harness treats both as "not there yet"

class DriverError : public std::runtime_error {
public:
    DriverError(int exitCode, const std::string& message)
        : std::runtime_error(message), exitCode_(exitCode) {}
    int ExitCode() const noexcept { return exitCode_; }

private:
    int exitCode_;
};

// A failed Win32 call. The code is read in the argument list, before any other call can reset it.
class Win32Error : public DriverError {
public:
    explicit Win32Error(const char* call, DWORD code = GetLastError());
};

std::string Utf8(std::wstring_view text);
std::wstring Wide(std::string_view utf8);
