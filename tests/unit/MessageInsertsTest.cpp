// A system message is formatted with as many arguments as its inserts name, and no more.

#include "runtime/core/MessageInserts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HighestInsert, CountsTheInsertsAMessageNamesAndNothingElse) {
    const struct {
        const wchar_t* text;
        int want;
    } cases[] = {
        {L"%1 is not a valid Win32 application.", 1},
        {L"Bad EXE format for %1.", 1},
        {L"The system cannot find the file specified.", 0},
        {L"Copy %2 to %1.", 2},
        {L"Insert %12 here.", 12},
        {L"100%% done, not %1%%", 1},  // %% is a percent sign, and the %1 after it still counts
        {L"%%1 is text", 0},           // the escaped percent sign takes the 1 with it as text
        {L"line%nbreak %0 %. %! %t", 0},
        {L"ends with %", 0},
        {L"", 0},
    };
    for (const auto& c : cases) {
        const std::wstring text = c.text;
        EXPECT_EQ(HighestInsert(text.c_str(), text.size()), c.want)
            << std::string(text.begin(), text.end());
    }
}

TEST(HighestInsert, ReadsNoFurtherThanTheLengthItIsGiven) {
    const wchar_t text[] = L"first %1, then %3";
    EXPECT_EQ(HighestInsert(text, 8), 1);  // "first %1"
    EXPECT_EQ(HighestInsert(text, 7), 0);  // "first %": the digit lies beyond
}

}  // namespace
