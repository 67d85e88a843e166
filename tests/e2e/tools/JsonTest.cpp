// Checks the JSON text the stand-in records and the driver prints: escapes and UTF-8.

#include "Json.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonQuote, EscapesAndEncodesWhatTheSystemHandsUs) {
    const struct {
        const char* label;
        std::wstring_view text;
        std::string_view want;
    } cases[] = {
        {"empty", L"", R"("")"},
        {"backslashes of a path", L"C:\\Duke3d\\Duke3d map gromel /s2",
         R"("C:\\Duke3d\\Duke3d map gromel /s2")"},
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
    };
    for (const auto& c : cases) EXPECT_EQ(JsonQuote(c.text), c.want) << c.label;
}

TEST(JsonObject, SeparatesFieldsAndNestsRawValues) {
    EXPECT_EQ(JsonObject{}.Text(), "{}");
    EXPECT_EQ(JsonArray{}.Text(), "[]");
    const std::string nested = JsonArray{}.Number(1).Raw(JsonObject{}.Null("z").Text()).Text();
    EXPECT_EQ(JsonObject{}
                  .String("s", L"x")
                  .Number("n", -2147483648LL)
                  .Bool("b", false)
                  .Null("z")
                  .Raw("r", nested)
                  .Text(),
              R"({"s":"x","n":-2147483648,"b":false,"z":null,"r":[1,{"z":null}]})");
}

}  // namespace
