#pragma once
#include <cstdint>

namespace sh {

// The engine's one global generator (xorshift128).
class Random {
  public:
    static void InitState(int32_t seed);
    static float Range(float minInclusive, float maxInclusive);
    static int Range(int minInclusive, int maxExclusive);
    static float value();  // [0, 1], both ends included
    static uint32_t NextUInt();

  private:
    static inline uint32_t x_ = 0, y_ = 0, z_ = 0, w_ = 0;
};

}  // namespace sh
