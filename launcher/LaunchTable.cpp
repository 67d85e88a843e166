// The launch table: the game at its fixed place, the level, and the skill of each button.

#include "launcher/LaunchTable.h"

#include "resources/resource.h"

// The easiest button passes skill 2, not 1. Worked out while compiling: a program path that
// does not fit its room stops the build.
constexpr std::array<LaunchEntry, 3> kLaunchTable = {{
    MakeLaunchEntry(IDC_COMMAND1, L"C:\\Duke3d\\Duke3d map gromel /s2"),
    MakeLaunchEntry(IDC_COMMAND2, L"C:\\Duke3d\\Duke3d map gromel /s3"),
    MakeLaunchEntry(IDC_COMMAND3, L"C:\\Duke3d\\Duke3d map gromel /s4"),
}};

const LaunchEntry* FindLaunchEntry(std::uint16_t controlId) noexcept {
    for (const LaunchEntry& entry : kLaunchTable) {
        if (entry.controlId == controlId) return &entry;
    }
    return nullptr;
}
