/*
 * Draws numbers from one shared Mersenne Twister, seeded from the random device on first use; Seed
 * restarts it for every later draw.
 */
#include "platform/core/Random.h"

#include <random>

namespace eng {
namespace {
std::mt19937& Engine() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}
} // namespace

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    // The integer distribution includes both ends, so Range(0, 3) draws from 0 to 2.
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Engine());
}

float Random::Range(float min, float max) {
    if (max <= min)
        return min;
    return std::uniform_real_distribution<float>(min, max)(Engine());
}

void Random::Seed(uint32_t seed) {
    Engine().seed(seed);
}

} // namespace eng
