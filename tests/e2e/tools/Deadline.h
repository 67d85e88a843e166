#pragma once
// The end of a command's time budget: all its waits share it, so --timeout bounds the whole run.

#include <windows.h>

class Deadline {
public:
    explicit Deadline(double seconds) noexcept
        : end_(GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000.0)) {}

    bool Passed() const noexcept { return GetTickCount64() >= end_; }

    DWORD RemainingMs() const noexcept {
        const ULONGLONG now = GetTickCount64();
        return now >= end_ ? 0 : static_cast<DWORD>(end_ - now);
    }

    // Sleeps one polling step, never past the end.
    void Pause(DWORD ms = 50) const noexcept {
        const DWORD left = RemainingMs();
        Sleep(left < ms ? left : ms);
    }

private:
    ULONGLONG end_;
};
