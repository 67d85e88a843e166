// The frame walk computes each frame as it is drawn, with the screen DC held: no list of frames
// on the heap, so nothing that could fail or stall half way through an effect.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "effects/core/ExplodeFrames.h"

// Counts heap allocations while a test asks for it; everything else passes straight through.
// The replacement can keep its count only in globals, and take memory only from malloc.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables,cppcoreguidelines-no-malloc)
namespace {
bool countingAllocations = false;
int allocationCount = 0;
}  // namespace

// Kept out of line: inlined, GCC sees new paired with free and warns of a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (countingAllocations) ++allocationCount;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc{};
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables,cppcoreguidelines-no-malloc)

namespace {

TEST(ForEachEffectFrame, WalksWithoutHeapAllocation) {
    constexpr WindowRect kWindow{100, 100, 699, 545};
    std::int32_t delivered = 0;
    allocationCount = 0;
    countingAllocations = true;
    ForEachEffectFrame(kWindow, 500, EffectOrder::Growing,
                       [&](const EffectFrame&) { ++delivered; });
    ForEachEffectFrame(kWindow, 500, EffectOrder::Shrinking,
                       [&](const EffectFrame&) { ++delivered; });
    countingAllocations = false;
    EXPECT_EQ(delivered, 1000);
    EXPECT_EQ(allocationCount, 0);
}

}  // namespace
