#pragma once
// Builds the one-line JSON the test tools print and record, as UTF-8.

#include <cstdint>
#include <string>
#include <string_view>

// A JSON string literal, quotes included. Text that is not valid UTF-16 (a lone
// surrogate) is kept as a \u escape, so a record never loses what the system gave us.
std::string JsonQuote(std::wstring_view text);

// Separate names per value type: an overload set would let a wchar_t* bind to bool.
class JsonObject {
public:
    JsonObject& String(std::string_view key, std::wstring_view value);
    JsonObject& Number(std::string_view key, std::int64_t value);
    JsonObject& Bool(std::string_view key, bool value);
    JsonObject& Null(std::string_view key);
    JsonObject& Raw(std::string_view key, std::string_view json);
    std::string Text() const { return text_ + '}'; }

private:
    void Key(std::string_view key);
    std::string text_{"{"};
};

class JsonArray {
public:
    JsonArray& Number(std::int64_t value);
    JsonArray& Raw(std::string_view json);
    std::string Text() const { return text_ + ']'; }

private:
    void Separate();
    std::string text_{"["};
};
