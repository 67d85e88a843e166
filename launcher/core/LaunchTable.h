#pragma once
// Which button starts what: one fixed game command line per difficulty button.

#include <array>
#include <cstddef>
#include <cstdint>

#include "resources/resource.h"

// Text worked out when the program is compiled, so it has static storage like a literal.
template <std::size_t N>
struct FixedText {
    wchar_t text[N]{};

    constexpr void Append(const wchar_t* more, std::size_t count = ~std::size_t{0}) {
        std::size_t at = 0;
        while (text[at]) ++at;
        for (std::size_t i = 0; i < count && more[i]; ++i) {
            if (at + 1 >= N) throw "text longer than its room";  // fails the build, not the program
            text[at++] = more[i];
        }
    }
};

// The program a command line starts, as the system would look for it: the line's first word,
// with the extension .exe when that word has none.
template <std::size_t N>
constexpr FixedText<N> ProgramOf(const wchar_t* commandLine) {
    std::size_t end = 0;
    bool hasExtension = false;
    for (; commandLine[end] && commandLine[end] != L' '; ++end) {
        if (commandLine[end] == L'.') hasExtension = true;
        if (commandLine[end] == L'\\') hasExtension = false;
    }
    FixedText<N> program;
    program.Append(commandLine, end);
    if (!hasExtension) program.Append(L".exe");
    return program;
}

// The longest line a row may have; a longer one stops the build.
inline constexpr std::size_t kLongestLine = 40;

struct LaunchEntry {
    std::uint16_t controlId = 0;
    // Handed to the game whole: no quoting, no working directory, nothing added.
    FixedText<kLongestLine> commandLine;
    // What the system is told to start, so that it does not guess from the line's blanks.
    FixedText<32> program;
};

constexpr LaunchEntry MakeLaunchEntry(std::uint16_t controlId, const wchar_t* commandLine) {
    FixedText<kLongestLine> line;
    line.Append(commandLine);
    return LaunchEntry{controlId, line, ProgramOf<32>(commandLine)};
}

// The game's program as the lines name it, without its extension, and the level they start. The
// system takes a line's program to end at its first blank, so the path has none.
inline constexpr wchar_t kGameCommand[] = L"C:\\Duke3d\\Duke3d";
inline constexpr wchar_t kLevel[] = L"gromel";

// The row of a button that starts the level at a skill: the program, "map", the level and the
// skill switch, one blank between each.
constexpr LaunchEntry LevelAtSkill(std::uint16_t controlId, int skill) {
    if (skill < 0 || skill > 9) throw "a skill is one digit";  // fails the build
    for (const wchar_t c : kGameCommand) {
        if (c == L' ') throw "a blank in the game's path would end its program's name";
    }
    const wchar_t digit[] = {static_cast<wchar_t>(L'0' + skill), L'\0'};
    FixedText<kLongestLine> line;
    line.Append(kGameCommand);
    line.Append(L" map ");
    line.Append(kLevel);
    line.Append(L" /s");
    line.Append(digit);
    return MakeLaunchEntry(controlId, line.text);
}

// Whether each row names a control of its own: of two rows for one button, the second would never
// be found.
template <std::size_t N>
constexpr bool ControlIdsAreUnique(const std::array<LaunchEntry, N>& table) noexcept {
    for (std::size_t i = 0; i < N; ++i) {
        for (std::size_t j = i + 1; j < N; ++j) {
            if (table[i].controlId == table[j].controlId) return false;
        }
    }
    return true;
}

// The table of these rows. Checked in the one constant expression that makes it, so that a row
// that stops the build does so with its own reason alone.
template <std::size_t N>
constexpr std::array<LaunchEntry, N> LaunchTableOf(const LaunchEntry (&rows)[N]) {
    std::array<LaunchEntry, N> table{};
    for (std::size_t i = 0; i < N; ++i) table[i] = rows[i];
    if (!ControlIdsAreUnique(table)) throw "two launch lines for one button";  // fails the build
    return table;
}

// One row per difficulty button. The easiest passes skill 2, not 1. Worked out while compiling: a
// line or program path that does not fit its room stops the build.
inline constexpr auto kLaunchTable = LaunchTableOf({
    LevelAtSkill(IDC_COMMAND1, 2),
    LevelAtSkill(IDC_COMMAND2, 3),
    LevelAtSkill(IDC_COMMAND3, 4),
});

// The row of a difficulty button, or null for any other control.
constexpr const LaunchEntry* FindLaunchEntry(std::uint16_t controlId) noexcept {
    for (const LaunchEntry& entry : kLaunchTable) {
        if (entry.controlId == controlId) return &entry;
    }
    return nullptr;
}

// The row of a difficulty button, found while compiling: a button without a line stops the build.
constexpr const LaunchEntry& RowOf(std::uint16_t controlId) {
    const LaunchEntry* entry = FindLaunchEntry(controlId);
    if (!entry) throw "a difficulty button without a launch line";  // fails the build
    return *entry;
}
template <std::uint16_t ControlId>
inline constexpr const LaunchEntry* kRowOf = &RowOf(ControlId);
template <std::uint16_t ControlId>
constexpr const LaunchEntry& LaunchEntryOf() noexcept {
    return *kRowOf<ControlId>;
}
