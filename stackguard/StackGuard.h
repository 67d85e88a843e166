#pragma once
// The guard that GCC's stack protector checks, set the way Windows programs set their stack
// cookie: at the program's entry, before any function that checks it runs, with no DLL loaded.

#include <cstdint>

extern "C" {

// GCC's own names, which its protected functions call for.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

// Read by every protected function of ours; unpredictable and never zero once the entry has run.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): set once, at the entry
extern std::uintptr_t __stack_chk_guard;

// Called by a protected function whose copy of the guard was overwritten: ends the process with
// STATUS_STACK_BUFFER_OVERRUN, as a stack-cookie failure that Windows reports, and runs nothing of
// ours. From Windows 8 on it ends at once, through fast fail; before that the failure goes to the
// unhandled-exception filter, where Windows Error Reporting may keep the process, its box waiting
// for the user, before it ends.
[[noreturn]] void __stack_chk_fail() noexcept;

// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

// The entry points that cmake/Platform.cmake gives the linker, for a GUI and a console program:
// each sets the guard, then hands over to the C runtime's own entry.
int GuardedWinMainCRTStartup() noexcept;
int GuardedMainCRTStartup() noexcept;
}
