// A thread's stack handed back below its frame, read through the process's working set.

#include "runtime/ThreadStack.h"

#include <windows.h>

#include <psapi.h>  // after windows.h, which it needs

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace {

constexpr std::uintptr_t kPage = 4096;

bool Resident(std::uintptr_t address) {
    PSAPI_WORKING_SET_EX_INFORMATION info{};
    info.VirtualAddress = reinterpret_cast<void*>(address);
    return QueryWorkingSetEx(GetCurrentProcess(), &info, sizeof info) &&
           info.VirtualAttributes.Valid;
}

// What a thread found of its own stack after handing back what lies below its frame.
struct StackAfterRelease {
    bool frameResident = false;
    int residentBelow = -1;  // pages from 16 KB to 512 KB below the frame
    bool callerKept = false;
    std::uint32_t deepSum = 0;
};

// Uses some 256 KB of stack, each level writing its buffer and reading it back.
__attribute__((noinline)) std::uint32_t UseStack(int levels) {
    volatile std::uint8_t buffer[8192];
    for (std::size_t i = 0; i < sizeof buffer; ++i)
        buffer[i] = static_cast<std::uint8_t>(i + static_cast<std::size_t>(levels));
    std::uint32_t sum = levels > 1 ? UseStack(levels - 1) : 0;
    for (std::size_t i = 0; i < sizeof buffer; i += 512) sum += buffer[i];
    return sum;
}

DWORD WINAPI ReleaseAndLook(void* out) {
    auto& seen = *static_cast<StackAfterRelease*>(out);
    // The caller's frame holds data the release must not touch.
    volatile std::uint8_t mine[6000];
    for (std::size_t i = 0; i < sizeof mine; ++i) mine[i] = static_cast<std::uint8_t>(i * 7 + 1);
    ReleaseUnusedStack();

    bool kept = true;
    for (std::size_t i = 0; i < sizeof mine; ++i)
        kept = kept && mine[i] == static_cast<std::uint8_t>(i * 7 + 1);
    seen.callerKept = kept;
    const auto frame = reinterpret_cast<std::uintptr_t>(&mine[0]) & ~(kPage - 1);
    seen.frameResident = Resident(frame);
    seen.residentBelow = 0;
    for (std::uintptr_t at = frame - 16 * 1024; at > frame - 512 * 1024; at -= kPage)
        seen.residentBelow += Resident(at) ? 1 : 0;
    seen.deepSum = UseStack(32);
    return 0;
}

TEST(ReleaseUnusedStack, LeavesNoPageBelowTheFrameResidentAndTheStackGrowsBackIntoThem) {
    StackAfterRelease seen;
    const HANDLE thread = CreateThread(nullptr, 0, ReleaseAndLook, &seen, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    CloseHandle(thread);

    EXPECT_TRUE(seen.frameResident);
    // A system that commits the whole stack ahead (Wine fills its top megabyte) has them resident
    // without the release.
    EXPECT_EQ(seen.residentBelow, 0);
    EXPECT_TRUE(seen.callerKept) << "the caller's frame is left as it was";
    // Level n reads n back 16 times: 16 * (1 + 2 + ... + 32).
    EXPECT_EQ(seen.deepSum, 16u * 528u);
}

}  // namespace
