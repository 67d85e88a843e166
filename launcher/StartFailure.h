#pragma once
// What a player can do when the game does not start, by the system's reason.

#include <cstdint>

// A hint in plain words for the error that starting the game gave, with %s where the game's
// program goes; null where the system's own words are all there is to say.
const wchar_t* StartFailureHint(std::uint32_t systemError) noexcept;
