// Time per frame of a 500-frame explode and implode walk.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "effects/core/ExplodeFrames.h"

namespace {

constexpr std::int16_t kSteps = 500;

void BM_FrameWalk(benchmark::State& state, EffectOrder order) {
    WindowRect window{100, 100, 699, 545};
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): Google Benchmark's loop
        // Makes the compiler treat the window as changed on each pass, so it cannot fold the frame
        // arithmetic into constants or hoist it out of the loop.
        benchmark::DoNotOptimize(window);
        ForEachEffectFrame(window, kSteps, order,
                           [](const EffectFrame& f) { benchmark::DoNotOptimize(f); });
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
    // The rate is 500 times the iterations over the elapsed time, then inverted to seconds per
    // frame: 1000 iterations in 0.5 s give 1 microsecond.
    state.counters["per_frame"] = benchmark::Counter(
        kSteps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(BM_FrameWalk, growing, EffectOrder::Growing);
BENCHMARK_CAPTURE(BM_FrameWalk, shrinking, EffectOrder::Shrinking);

}  // namespace

BENCHMARK_MAIN();
