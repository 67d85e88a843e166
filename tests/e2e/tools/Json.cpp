// JSON text for the test tools: UTF-16 to UTF-8, and the units that UTF-8 cannot carry.

#include "Json.h"

#include <windows.h>

namespace {

// U+0001 and four hex digits stand for one UTF-16 unit, written as \u and the digits. The
// library escapes U+0001 as \u0001, so the mark reaches its output; a U+0001 of the text is
// marked too, so every mark there is ours.
constexpr wchar_t kMark = L'\x01';
constexpr std::string_view kWrittenMark = "\\u0001";

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void AppendUtf8(std::string& out, std::wstring_view valid) {
    if (valid.empty()) return;
    const int size = static_cast<int>(valid.size());
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, valid.data(), size, nullptr, 0, nullptr, nullptr);
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(bytes));
    WideCharToMultiByte(CP_UTF8, 0, valid.data(), size, out.data() + at, bytes, nullptr, nullptr);
}

void AppendMarked(std::string& out, wchar_t unit) {
    static const char kHex[] = "0123456789abcdef";
    out += static_cast<char>(kMark);
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

}  // namespace

Json JsonText(std::wstring_view text) {
    std::string out;
    std::size_t pending = 0;  // where the units not yet appended start
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            ++i;
        } else if (c == kMark || IsHighSurrogate(c) || IsLowSurrogate(c)) {
            AppendUtf8(out, text.substr(pending, i - pending));
            AppendMarked(out, c);
            pending = i + 1;
        }
    }
    AppendUtf8(out, text.substr(pending));
    return out;
}

std::string JsonLine(const Json& value) {
    const std::string written = value.dump();
    std::string out;
    out.reserve(written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (written.compare(i, kWrittenMark.size(), kWrittenMark) == 0) {
            out += "\\u";  // the mark's four digits follow
            i += kWrittenMark.size() - 1;
        } else {
            out += written[i];
            // An escaped backslash is copied whole, so what follows it is never taken for a mark.
            if (written[i] == '\\') out += written[++i];
        }
    }
    return out;
}
