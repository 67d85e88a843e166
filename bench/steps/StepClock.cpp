// gromel-steps.exe's clock: the launcher's own objects, linked with this file, time the calls
// that bound each step of the start; gromel.exe carries none of it.
//
// Before wWinMain, a constructor points the exe's import table entries for the calls below at
// wrappers that read QueryPerformanceCounter on either side of the call. Nothing of the
// launcher's code changes, and no DLL is loaded into it: the wrappers cost two counter reads
// each, and the bare Rectangle calls of the effects are not wrapped at all. At exit every call is
// written as one JSON line to the file that GROMEL_STEPS_LOG names:
//   {"call":"CreateWindowExW","thread":36,"begin":T,"end":T,"argument":N}
// with the counter's readings, and the call's first argument as a number.

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <tuple>
#include <type_traits>

#include "tests/e2e/tools/ImportSlots.h"

namespace {

struct TimedCall {
    const char* name;
    DWORD thread;
    LONGLONG begin;
    LONGLONG end;
    std::uintptr_t argument;
};

// Far more than one start makes: the launcher's own calls number about a hundred.
constexpr LONG kMaxCalls = 4096;
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables): the wrappers get no context
TimedCall calls[kMaxCalls];
LONG callCount = 0;
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

LONGLONG Now() noexcept {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

template <class T>
std::uintptr_t AsNumber(T value) noexcept {
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<std::uintptr_t>(value);
    else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
        return static_cast<std::uintptr_t>(value);
    else
        return 0;
}

template <class... A>
std::uintptr_t FirstArgument(const A&... arguments) noexcept {
    if constexpr (sizeof...(A) == 0)
        return 0;
    else
        return AsNumber(std::get<0>(std::tie(arguments...)));
}

// One wrapper for each call, told apart by its name; real is the import table's entry.
template <const char* Name, class Function>
struct Timed;

template <const char* Name, class R, class... A>
struct Timed<Name, R(WINAPI*)(A...)> {
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): set once, before main
    static inline R(WINAPI* real)(A...) = nullptr;

    static R WINAPI Call(A... arguments) {
        // Taken before the call, so the calls are listed in the order they began.
        const LONG slot = InterlockedIncrement(&callCount) - 1;
        const LONGLONG begin = Now();
        if constexpr (std::is_void_v<R>) {
            real(arguments...);
            Keep(slot, begin, FirstArgument(arguments...));
        } else {
            R result = real(arguments...);
            Keep(slot, begin, FirstArgument(arguments...));
            return result;
        }
    }

private:
    static void Keep(LONG slot, LONGLONG begin, std::uintptr_t argument) noexcept {
        const DWORD error = GetLastError();  // the caller may read the call's own error next
        const LONGLONG end = Now();
        if (slot < kMaxCalls)
            calls[slot] = TimedCall{Name, GetCurrentThreadId(), begin, end, argument};
        SetLastError(error);
    }
};

struct Hook {
    const char* name;
    void* wrapper;
    void** real;
};

// Each name once, as a constant the wrapper's type can carry.
#define TIMED(function)                       \
    constexpr char k##function[] = #function; \
    using Timed##function = Timed<k##function, decltype(&::function)>;
#define HOOK(function)                                                \
    Hook {                                                            \
        k##function, reinterpret_cast<void*>(&Timed##function::Call), \
            reinterpret_cast<void**>(&Timed##function::real)          \
    }

// The window and its class, the controls, the fonts and their fitting, the icons, the effect's
// DC, the picture and its thread, the show and the first paint.
TIMED(LoadCursorW)
TIMED(RegisterClassExW)
TIMED(CreateWindowExW)
TIMED(SetWindowPos)
TIMED(LoadImageW)
TIMED(CreateFontIndirectW)
TIMED(CreateCompatibleDC)
TIMED(DeleteDC)
TIMED(SendMessageW)
TIMED(DrawTextW)
TIMED(GetTextExtentPoint32W)
TIMED(GetWindowRect)
TIMED(GetDC)
TIMED(ReleaseDC)
TIMED(DeleteObject)
TIMED(FindResourceW)
TIMED(CreateThread)
TIMED(SetEvent)
TIMED(WaitForSingleObject)
TIMED(ShowWindow)
TIMED(UpdateWindow)

const Hook kHooks[] = {
    HOOK(LoadCursorW),
    HOOK(RegisterClassExW),
    HOOK(CreateWindowExW),
    HOOK(SetWindowPos),
    HOOK(LoadImageW),
    HOOK(CreateFontIndirectW),
    HOOK(CreateCompatibleDC),
    HOOK(DeleteDC),
    HOOK(SendMessageW),
    HOOK(DrawTextW),
    HOOK(GetTextExtentPoint32W),
    HOOK(GetWindowRect),
    HOOK(GetDC),
    HOOK(ReleaseDC),
    HOOK(DeleteObject),
    HOOK(FindResourceW),
    HOOK(CreateThread),
    HOOK(SetEvent),
    HOOK(WaitForSingleObject),
    HOOK(ShowWindow),
    HOOK(UpdateWindow),
};

#undef HOOK
#undef TIMED

// Points every import of ours that a hook names at its wrapper.
void HookImports() noexcept {
    ForEachImportSlot(GetModuleHandleW(nullptr),
                      [](const char*, const char* function, ULONG_PTR& slot) {
                          for (const Hook& hook : kHooks) {
                              if (std::strcmp(function, hook.name) != 0) continue;
                              *hook.real = reinterpret_cast<void*>(slot);
                              Repoint(slot, hook.wrapper);
                          }
                      });
}

void WriteCalls() noexcept {
    wchar_t path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"GROMEL_STEPS_LOG", path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    FILE* out = _wfopen(path, L"w");
    if (!out) return;
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    std::fprintf(out, "{\"frequency\":%lld}\n", frequency.QuadPart);
    const LONG count = callCount < kMaxCalls ? callCount : kMaxCalls;
    for (LONG i = 0; i < count; ++i) {
        const TimedCall& c = calls[i];
        if (!c.name) continue;  // a call still under way as the process ends
        std::fprintf(
            out, "{\"call\":\"%s\",\"thread\":%lu,\"begin\":%lld,\"end\":%lld,\"argument\":%lu}\n",
            c.name, static_cast<unsigned long>(c.thread), c.begin, c.end,
            static_cast<unsigned long>(c.argument));
    }
    std::fclose(out);
}

// Constructed before wWinMain runs, destroyed once it has returned.
struct StepClock {
    StepClock() noexcept { HookImports(); }
    ~StepClock() { WriteCalls(); }
    StepClock(const StepClock&) = delete;
    StepClock& operator=(const StepClock&) = delete;
};

const StepClock clock;

}  // namespace
