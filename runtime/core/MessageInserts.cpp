// Reading a message's insert numbers, as FormatMessage writes them: %1 to %99.

#include "runtime/core/MessageInserts.h"

namespace {

bool IsDigit(wchar_t c) noexcept { return c >= L'0' && c <= L'9'; }

}  // namespace

int HighestInsert(const wchar_t* text, std::size_t length) noexcept {
    int highest = 0;
    for (std::size_t i = 0; i + 1 < length; ++i) {
        if (text[i] != L'%') continue;
        const wchar_t next = text[i + 1];
        if (next == L'%' || !IsDigit(next) || next == L'0') {
            ++i;  // an escape: its second character starts nothing
            continue;
        }
        int number = next - L'0';
        if (i + 2 < length && IsDigit(text[i + 2])) number = number * 10 + (text[i + 2] - L'0');
        if (number > highest) highest = number;
        ++i;
    }
    return highest;
}
