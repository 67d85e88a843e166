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

// The failure handed to the unhandled-exception filter as an exception that cannot be continued,
// from where the check failed, with the code and the one parameter that fast fail gives; nothing
// is raised, so no handler of the program's sees it. Not protected: the guard is not to be
// trusted.
[[gnu::no_stack_protector, gnu::noinline]] void ReportStackCookieFailure(void* where) noexcept {
    EXCEPTION_RECORD record{};
    record.ExceptionCode = static_cast<DWORD>(STATUS_STACK_BUFFER_OVERRUN);
    record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
    record.ExceptionAddress = where;
    record.NumberParameters = 1;
    record.ExceptionInformation[0] = FAST_FAIL_STACK_COOKIE_CHECK_FAILURE;
    CONTEXT context{};
    RtlCaptureContext(&context);
    context.Eip = reinterpret_cast<DWORD>(where);
    EXCEPTION_POINTERS pointers{&record, &context};
    SetUnhandledExceptionFilter(nullptr);
    UnhandledExceptionFilter(&pointers);
}

}  // namespace

extern "C" {

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): set once, at the entry
std::uintptr_t __stack_chk_guard = kDefaultGuard;

[[gnu::no_stack_protector]] void __stack_chk_fail() noexcept {
    // From Windows 8 on, int 29h ends the process in the kernel, past every exception handler,
    // and reports it as a stack-cookie failure.
    if (IsProcessorFeaturePresent(PF_FASTFAIL_AVAILABLE))
        __asm__ volatile("int $0x29" : : "c"(FAST_FAIL_STACK_COOKIE_CHECK_FAILURE) : "memory");
    // Before it, Windows' own compilers handed the failure to the unhandled-exception filter,
    // with the program's own filter taken off first, so that Windows Error Reporting records it
    // and nothing of the program can catch it; then they ended the process.
    ReportStackCookieFailure(__builtin_return_address(0));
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
