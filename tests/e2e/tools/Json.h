#pragma once
// The one-line JSON the test tools print and record, as UTF-8, built with nlohmann-json.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

// Keys stay in the order they are set, as the records have always listed them.
using Json = nlohmann::ordered_json;

// Text from the system as a JSON string. The library holds only valid UTF-8, so a unit that is
// not valid UTF-16 (a lone surrogate) is held marked, and JsonLine writes it as a \u escape: a
// record never loses what the system gave us.
Json JsonText(std::wstring_view text);

std::string JsonLine(const Json& value);
