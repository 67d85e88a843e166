// Handing back the untouched part of a thread's stack.

#include "runtime/ThreadStack.h"

#include <windows.h>

namespace {

// The lowest page of the committed, writable run of the stack that holds frame: on Windows the
// page above the guard page, wherever the stack has grown to.
ULONG_PTR CommittedStackStart(const void* frame) noexcept {
    MEMORY_BASIC_INFORMATION region{};
    if (!VirtualQuery(frame, &region, sizeof region)) return 0;
    // A query tells a region from the given page upwards: so from the bottom of the stack's
    // reservation up to the frame.
    const auto* at = static_cast<const BYTE*>(region.AllocationBase);
    ULONG_PTR start = 0;
    while (VirtualQuery(at, &region, sizeof region)) {
        const bool writable = region.State == MEM_COMMIT && region.Protect == PAGE_READWRITE;
        if (!writable)
            start = 0;
        else if (!start)
            start = reinterpret_cast<ULONG_PTR>(region.BaseAddress);
        at = static_cast<const BYTE*>(region.BaseAddress) + region.RegionSize;
        if (at > frame) return writable ? start : 0;
    }
    return 0;
}

}  // namespace

// Not inlined: the frame below which the stack is handed back is this function's own, so no
// caller's frame can lie there.
__attribute__((noinline)) void ReleaseUnusedStack() noexcept {
    const void* frame = __builtin_frame_address(0);
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    const auto page = static_cast<ULONG_PTR>(system.dwPageSize);
    const ULONG_PTR start = CommittedStackStart(frame);
    // The frame's own page and two below it stay, for the calls made from here while the pages
    // further down are handed back. Those are written before they are read again, as a stack is,
    // so whatever a reset page comes back holding does not matter.
    const ULONG_PTR end = (reinterpret_cast<ULONG_PTR>(frame) & ~(page - 1)) - 2 * page;
    if (start && end > start)
        VirtualAlloc(reinterpret_cast<void*>(start), end - start, MEM_RESET, PAGE_NOACCESS);
}
