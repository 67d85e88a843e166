// Checks the JSON text the stand-in records and the driver prints: UTF-8, and the units that
// UTF-8 cannot carry kept as \u escapes.

#include "Json.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonText, EscapesAndEncodesWhatTheSystemHandsUs) {
    const struct {
        const char* label;
        std::wstring_view text;
        std::string_view want;
    } cases[] = {
        {"empty", L"", R"("")"},
        {"backslashes of a path", L"C:\\Games\\game.exe /s2", R"("C:\\Games\\game.exe /s2")"},
        {"quotes", L"\"C:\\a b\" x", R"("\"C:\\a b\" x")"},
        {"short escapes", L"a\tb\nc\rd", R"("a\tb\nc\rd")"},
        {"other controls", L"\x01\x1f", R"("\u0001\u001f")"},
        {"embedded NUL", std::wstring_view{L"a\0b", 3}, R"("a\u0000b")"},
        {"DEL is not a control", L"\x7f", "\"\x7f\""},
        {"two-byte edges", L"\x0080\x07ff", "\"\xc2\x80\xdf\xbf\""},
        {"three-byte edges", L"\x0800\xffff", "\"\xe0\xa0\x80\xef\xbf\xbf\""},
        {"surrogate pair", L"\xd83d\xde00", "\"\xf0\x9f\x98\x80\""},
        {"highest code point", L"\xdbff\xdfff", "\"\xf4\x8f\xbf\xbf\""},
        {"lone high surrogate at the end", L"a\xd83d", R"("a\ud83d")"},
        {"lone low surrogate", L"\xde00x", R"("\ude00x")"},
        {"high surrogate before a pair", L"\xd83d\xd83d\xde00", "\"\\ud83d\xf0\x9f\x98\x80\""},
        {"two high surrogates", L"\xd800\xd800", R"("\ud800\ud800")"},
        {"U+0001 before hex digits", L"\u00010001", R"("\u00010001")"},
        {"text that reads like an escape", L"\\u0001d83d", R"("\\u0001d83d")"},
    };
    for (const auto& c : cases) EXPECT_EQ(JsonLine(JsonText(c.text)), c.want) << c.label;
}

// The escapes are found wherever the text sits, and fields keep the order they were set in.
TEST(JsonLine, KeepsLoneSurrogatesInNestedValuesAndFieldsInOrder) {
    const Json nested = Json::array({1, Json{{"t", JsonText(L"\xde00")}}});
    EXPECT_EQ(JsonLine({{"s", JsonText(L"a\xd83d")}, {"n", -2147483648LL}, {"r", nested}}),
              R"({"s":"a\ud83d","n":-2147483648,"r":[1,{"t":"\ude00"}]})");
}

}  // namespace
