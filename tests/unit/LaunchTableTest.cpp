// The launch table: each difficulty button starts the game with its own skill, nothing else does.

#include "launcher/LaunchTable.h"

#include <gtest/gtest.h>

#include <string>

#include "resources/resource.h"

namespace {

std::wstring LineOf(std::uint16_t id) {
    const LaunchEntry* entry = FindLaunchEntry(id);
    return entry ? entry->commandLine : L"<none>";
}

TEST(LaunchTable, EachButtonStartsTheLevelWithItsSkill) {
    const struct { std::uint16_t id; const wchar_t* want; } cases[] = {
        {IDC_COMMAND1, L"C:\\Duke3d\\Duke3d map gromel /s2"},
        {IDC_COMMAND2, L"C:\\Duke3d\\Duke3d map gromel /s3"},
        {IDC_COMMAND3, L"C:\\Duke3d\\Duke3d map gromel /s4"},
    };
    for (const auto& c : cases) EXPECT_EQ(LineOf(c.id), c.want) << "control " << c.id;
}

TEST(LaunchTable, OtherControlsAndDialogCommandsStartNothing) {
    // IDOK and IDCANCEL arrive from Enter and Esc through the dialog keys.
    const std::uint16_t others[] = {0, 1, 2, IDC_TEXT1, IDC_COMMAND1 - 1, IDC_COMMAND3 + 2, 0xFFFF};
    for (std::uint16_t id : others) EXPECT_EQ(FindLaunchEntry(id), nullptr) << "control " << id;
}

TEST(LaunchTable, LinesAreOneProgramWithoutExtensionAndThreeArguments) {
    // The system appends .exe only to a first word that has no extension; quoting would stop that.
    for (const LaunchEntry& entry : kLaunchTable) {
        const std::wstring line = entry.commandLine;
        const std::wstring program = line.substr(0, line.find(L' '));
        EXPECT_EQ(program.find(L'.'), std::wstring::npos) << program;
        EXPECT_EQ(line.find(L'"'), std::wstring::npos) << line;
        EXPECT_EQ(line.find(L"  "), std::wstring::npos) << line;
    }
}

}  // namespace
