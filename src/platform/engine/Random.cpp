/*
 * Draws floats and integers from one shared xorshift state, which NextUInt advances, so the same
 * seed and the same calls repeat the same sequence.
 */
#include "platform/engine/Random.h"

namespace sh {

void Random::InitState(int32_t seed) {
    x_ = static_cast<uint32_t>(seed);
    y_ = x_ * 1812433253u + 1u;
    z_ = y_ * 1812433253u + 1u;
    w_ = z_ * 1812433253u + 1u;
}

uint32_t Random::NextUInt() {
    // An all-zero state would yield zero forever, so drawing before InitState seeds it here.
    if ((x_ | y_ | z_ | w_) == 0) InitState(0x5eed);
    uint32_t t = x_ ^ (x_ << 11);
    x_ = y_;
    y_ = z_;
    z_ = w_;
    w_ = w_ ^ (w_ >> 19) ^ t ^ (t >> 8);
    return w_;
}

float Random::value() {
    // 23 random bits over 2^23 - 1 steps, so both 0 and 1 can come out.
    return static_cast<float>(NextUInt() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Range(3, 7) has span 4, so remainders 0 to 3 give 3 to 6.
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return minInclusive + static_cast<int>(NextUInt() % span);
}

}  // namespace sh
