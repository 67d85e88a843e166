// The hints for a game that does not start: each failure that players meet gets its own words,
// naming the one place the launcher looks, and nothing else gets any.

#include "launcher/core/StartFailure.h"

#include <gtest/gtest.h>

#include <string>

#include "ExpectedFacts.h"

namespace {

TEST(StartFailureHint, EachFailurePlayersMeetGetsItsOwnWords) {
    // The system's error codes (winerror.h), and the words that must stand in the hint.
    const struct {
        std::uint32_t error;
        const wchar_t* words;  // null: no hint
    } cases[] = {
        {2, facts::kHintNotThere},              // ERROR_FILE_NOT_FOUND
        {3, facts::kHintNotThere},              // ERROR_PATH_NOT_FOUND
        {193, facts::kHintNotAProgram},         // ERROR_BAD_EXE_FORMAT
        {216, facts::kHintNotAProgram},         // ERROR_EXE_MACHINE_TYPE_MISMATCH
        {11, facts::kHintNotAProgram},          // ERROR_BAD_FORMAT
        {191, facts::kHintNotAProgram},         // ERROR_INVALID_EXE_SIGNATURE
        {188, facts::kHintNotAProgram},         // the first of the image errors
        {202, facts::kHintNotAProgram},         // and the last
        {5, facts::kHintNoAccess},              // ERROR_ACCESS_DENIED
        {32, facts::kHintNoAccess},             // ERROR_SHARING_VIOLATION
        {33, facts::kHintNoAccess},             // ERROR_LOCK_VIOLATION
        {740, facts::kHintNeedsAdministrator},  // ERROR_ELEVATION_REQUIRED
        {0, nullptr},
        {6, nullptr},     // ERROR_INVALID_HANDLE
        {8, nullptr},     // ERROR_NOT_ENOUGH_MEMORY
        {187, nullptr},   // just before the image errors
        {203, nullptr},   // ERROR_ENVVAR_NOT_FOUND, just after them
        {1223, nullptr},  // ERROR_CANCELLED
    };
    for (const auto& c : cases) {
        const wchar_t* hint = StartFailureHint(c.error);
        if (!c.words) {
            EXPECT_EQ(hint, nullptr) << "error " << c.error;
            continue;
        }
        ASSERT_NE(hint, nullptr) << "error " << c.error;
        const std::wstring text = hint;
        EXPECT_NE(text.find(c.words), std::wstring::npos)
            << "error " << c.error << ", " << facts::kWhere;
        // The one %s is where the game's program goes; nothing else may read an argument.
        EXPECT_EQ(text.find(L'%'), text.find(L"%s")) << "error " << c.error;
        EXPECT_EQ(text.find(L'%', text.find(L"%s") + 1), std::wstring::npos) << "error " << c.error;
    }
}

TEST(StartFailureHint, TheElevationHintCoversBothCauses) {
    // Windows asks for elevation where the game's own manifest does, and where its Compatibility
    // tab is set to run it as administrator: the hint names both, and what to do about each.
    const std::wstring hint = StartFailureHint(740);  // ERROR_ELEVATION_REQUIRED
    for (const wchar_t* words : {L"the game asks for that itself",
                                 L"\"Run this program as an administrator\" is set on the "
                                 L"Compatibility tab",
                                 L"Clear that setting", L"start the launcher as administrator"})
        EXPECT_NE(hint.find(words), std::wstring::npos) << words;
}

}  // namespace
