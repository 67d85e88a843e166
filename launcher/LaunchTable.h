#pragma once
// Which button starts what: one fixed game command line per difficulty button.

#include <array>
#include <cstdint>

struct LaunchEntry {
    std::uint16_t controlId;
    // Handed to the system whole: no quoting, no working directory, nothing added.
    const wchar_t* commandLine;
};

extern const std::array<LaunchEntry, 3> kLaunchTable;

// The row of a difficulty button, or null for any other control.
const LaunchEntry* FindLaunchEntry(std::uint16_t controlId) noexcept;
