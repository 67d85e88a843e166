// Prints the frames of an effect, one "left top right bottom" line each, from the launcher's own
// code.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "effects/core/ExplodeFrames.h"
#include "runtime/core/RunTimeError.h"

// Turns six command-line words into a window, a step count and a direction, then prints frames as
// the walk delivers them, exiting with 2 for wrong usage and 1 for an overflow.
int main(int argc, char** argv) {
    // The count is tested first, so argv[1] is compared only when it exists.
    if (argc != 7 ||
        (std::strcmp(argv[1], "explode") != 0 && std::strcmp(argv[1], "implode") != 0)) {
        std::fprintf(stderr, "usage: effect-frames explode|implode LEFT TOP RIGHT BOTTOM STEPS\n");
        return 2;
    }
    const auto number = [&](int i) {
        return static_cast<std::int32_t>(std::strtol(argv[i], nullptr, 10));
    };
    const WindowRect window{number(2), number(3), number(4), number(5)};
    const auto steps = static_cast<std::int16_t>(number(6));
    const EffectOrder order =
        std::strcmp(argv[1], "explode") == 0 ? EffectOrder::Growing : EffectOrder::Shrinking;
    try {
        ForEachEffectFrame(window, steps, order, [](const EffectFrame& f) {
            std::printf("%d %d %d %d\n", f.left, f.top, f.right, f.bottom);
        });
    } catch (const RunTimeError&) {
        // Goes to stderr, apart from the frames; those printed before the throw stay in the
        // output.
        std::fprintf(stderr, "overflow\n");
        return 1;
    }
    return 0;
}
