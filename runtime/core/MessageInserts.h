#pragma once
// The inserts ("%1", "%2", ...) that a system message names, so that it is formatted with
// exactly as many arguments as it reads.

#include <cstddef>

// The highest insert number in text, or 0 when it names none. "%%" is a literal percent
// sign; "%n", "%0" and the other escapes are not inserts.
int HighestInsert(const wchar_t* text, std::size_t length) noexcept;
