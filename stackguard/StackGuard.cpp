// The stack protector's guard and its failure, without GCC's libssp: its start-up code asks
// advapi32's crypto for the guard from a constructor, and on Windows 7 and later that loads
// CRYPTSP.dll, which is not a known DLL, from the exe's folder before wWinMain can forbid it.

#include "stackguard/StackGuard.h"

#include <windows.h>

namespace {

// Until the entry runs, the value that Windows' own compilers start their cookie with.
constexpr std::uintptr_t kDefaultGuard = 0xBB40E64E;

// The sources of Windows' own cookie, all from kernel32, none of which loads a DLL: the times,
// the ids, the counter, and where ASLR put the stack. Not protected: it writes the guard.
[[gnu::no_stack_protector]] std::uintptr_t NewGuard() noexcept {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    std::uintptr_t guard = now.dwLowDateTime ^ now.dwHighDateTime;
    guard ^= GetCurrentProcessId() ^ GetCurrentThreadId() ^ GetTickCount();
    guard ^= counter.LowPart ^ static_cast<DWORD>(counter.HighPart);
    guard ^= reinterpret_cast<std::uintptr_t>(&counter);
    // Never zero: a smash that writes zeros, as a string's terminator does, would match it.
    return guard != 0 ? guard : kDefaultGuard;
}

}  // namespace

extern "C" {

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): set once, at the entry
std::uintptr_t __stack_chk_guard = kDefaultGuard;

[[gnu::no_stack_protector]] void __stack_chk_fail() noexcept {
    // From Windows 8 on, int 29h ends the process in the kernel, past every exception handler,
    // and reports it as a stack-cookie failure; Windows 7 lacks it and says so.
    if (IsProcessorFeaturePresent(PF_FASTFAIL_AVAILABLE))
        __asm__ volatile("int $0x29" : : "c"(FAST_FAIL_STACK_COOKIE_CHECK_FAILURE) : "memory");
    TerminateProcess(GetCurrentProcess(), STATUS_STACK_BUFFER_OVERRUN);
    // Never back into the smashed frame, even if the process could not be ended.
    __builtin_trap();
}

// The C runtime's own entries. They run the constructors, which are protected functions of ours
// like any other, so the guard is set before them.
int WinMainCRTStartup() noexcept;
int mainCRTStartup() noexcept;

[[gnu::no_stack_protector]] int GuardedWinMainCRTStartup() noexcept {
    __stack_chk_guard = NewGuard();
    return WinMainCRTStartup();
}

[[gnu::no_stack_protector]] int GuardedMainCRTStartup() noexcept {
    __stack_chk_guard = NewGuard();
    return mainCRTStartup();
}
}
