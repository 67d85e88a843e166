// The launch table: each difficulty button starts the level at its own skill, nothing else does.

#include "launcher/core/LaunchTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "ExpectedFacts.h"

namespace {

std::vector<std::wstring> Words(const std::wstring& line) {
    std::wistringstream in{line};
    std::vector<std::wstring> words;
    for (std::wstring word; in >> word;) words.push_back(word);
    return words;
}

// The build's check of the table, on tables made up for it: a second row for a button, next to
// the first or not, stops the build.
constexpr std::array<LaunchEntry, 3> kOneRowEach = {
    {MakeLaunchEntry(1, L"a"), MakeLaunchEntry(2, L"b"), MakeLaunchEntry(3, L"c")}};
constexpr std::array<LaunchEntry, 3> kTwoRowsForTheFirst = {
    {MakeLaunchEntry(1, L"a"), MakeLaunchEntry(2, L"b"), MakeLaunchEntry(1, L"c")}};
constexpr std::array<LaunchEntry, 3> kTwoRowsForTheLast = {
    {MakeLaunchEntry(1, L"a"), MakeLaunchEntry(3, L"b"), MakeLaunchEntry(3, L"c")}};
static_assert(ControlIdsAreUnique(kOneRowEach));
static_assert(!ControlIdsAreUnique(kTwoRowsForTheFirst));
static_assert(!ControlIdsAreUnique(kTwoRowsForTheLast));

TEST(LaunchTable, EachButtonStartsTheGameOnTheLevelAtItsSkill) {
    for (const facts::Control& button : facts::kControls) {
        if (!button.commandLine) continue;
        const LaunchEntry* entry = FindLaunchEntry(button.id);
        ASSERT_NE(entry, nullptr) << "no launch line for " << button.name << ", " << facts::kWhere;
        const std::wstring line = entry->commandLine.text;
        const std::vector<std::wstring> want{facts::kGameCommand, L"map", facts::kLevel,
                                             facts::kSkillSwitch + std::to_wstring(button.skill)};
        EXPECT_EQ(Words(line), want) << button.name << "'s line, " << facts::kWhere;
        // One blank between the words and nothing around them: the line goes to the game whole.
        EXPECT_EQ(line, button.commandLine) << button.name << "'s line, " << facts::kWhere;
    }
}

TEST(LaunchTable, TheSystemIsToldTheGamesProgramByItsFullName) {
    // The first word of every line, looked for with .exe: the one program that may start.
    for (const LaunchEntry& entry : kLaunchTable) {
        EXPECT_EQ(std::wstring{entry.program.text}, facts::kGame)
            << "the program of control " << entry.controlId << "'s line, " << facts::kWhere;
    }
}

TEST(ProgramOf, TheFirstWordWithExeWhenItHasNoExtension) {
    const struct {
        const wchar_t* line;
        const wchar_t* want;
    } cases[] = {
        {L"C:\\Games\\Duke3d map e1l1 /s2", L"C:\\Games\\Duke3d.exe"},
        {L"C:\\Games\\duke.exe -map x", L"C:\\Games\\duke.exe"},
        {L"C:\\Duke.3d\\Duke3d map", L"C:\\Duke.3d\\Duke3d.exe"},  // a dot in a folder's name
        {L"C:\\a\\b.c.d e", L"C:\\a\\b.c.d"},
        {L"Duke3d", L"Duke3d.exe"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::wstring{ProgramOf<64>(c.line).text}, c.want) << c.line;
}

TEST(LaunchTable, EveryRowIsADifficultyButtonOfTheDesign) {
    for (const LaunchEntry& entry : kLaunchTable) {
        bool isButton = false;
        for (const facts::Control& c : facts::kControls)
            isButton = isButton || (c.id == entry.controlId && c.commandLine);
        EXPECT_TRUE(isButton) << "a row for control " << entry.controlId
                              << ", which is no difficulty button " << facts::kWhere;
    }
}

TEST(LaunchTable, OtherControlsAndDialogCommandsStartNothing) {
    // IDOK and IDCANCEL arrive from Enter and Esc through the dialog keys.
    std::vector<std::uint16_t> others{0, 1, 2, 0xFFFF};
    std::uint16_t lowest = 0xFFFF, highest = 0;
    for (const facts::Control& c : facts::kControls) {
        if (!c.commandLine) others.push_back(c.id);
        lowest = std::min(lowest, c.id);
        highest = std::max(highest, c.id);
    }
    others.push_back(static_cast<std::uint16_t>(lowest - 1));
    others.push_back(static_cast<std::uint16_t>(highest + 1));
    for (std::uint16_t id : others) EXPECT_EQ(FindLaunchEntry(id), nullptr) << "control " << id;
}

}  // namespace
