#pragma once
#include <cstdint>

namespace eng {

class Random {
  public:
    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A float in [min, max].
    static float Range(float min, float max);
    static void Seed(uint32_t seed);
};

} // namespace eng
