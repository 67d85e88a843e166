#pragma once
// What a player can do when the game does not start, by the system's reason.

#include <cstdint>

// Windows' error codes for the failures that have a hint, as winerror.h numbers them. They are
// written here because the platform-free build has no Windows header; Form1.cpp, which hands the
// system's code over, checks each against winerror.h while compiling.
namespace StartError {
inline constexpr std::uint32_t kFileNotFound = 2;
inline constexpr std::uint32_t kPathNotFound = 3;
inline constexpr std::uint32_t kAccessDenied = 5;
inline constexpr std::uint32_t kBadFormat = 11;
inline constexpr std::uint32_t kSharingViolation = 32;
inline constexpr std::uint32_t kLockViolation = 33;
// The first and the last of the codes for a broken or foreign program.
inline constexpr std::uint32_t kInvalidStartingCodeseg = 188;
inline constexpr std::uint32_t kInfLoopInRelocChain = 202;
inline constexpr std::uint32_t kBadExeFormat = 193;
inline constexpr std::uint32_t kExeMachineTypeMismatch = 216;
inline constexpr std::uint32_t kElevationRequired = 740;
}  // namespace StartError

// A hint in plain words for the error that starting the game gave, with %s where the game's
// program goes; null where the system's own words are all there is to say.
const wchar_t* StartFailureHint(std::uint32_t systemError) noexcept;
