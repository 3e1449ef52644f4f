// Colours become bytes rounding half away from zero, as lround did: checked on every float next to
// each rounding boundary (where a cheaper rounding goes wrong first), at the ends and off the range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/render/Texture.h"

namespace sh {
namespace {

uint8_t Reference(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

TEST(TextureBytesTest, RoundsEveryFloatNearABoundaryAsLroundDid) {
    int checked = 0;
    for (int k = 0; k <= 255; ++k) {
        // The floats whose product with 255 lies around k - 0.5, k and k + 0.5.
        for (float centre : {(static_cast<float>(k) - 0.5f) / 255.0f, static_cast<float>(k) / 255.0f,
                             (static_cast<float>(k) + 0.5f) / 255.0f}) {
            float v = centre;
            for (int i = 0; i < 64; ++i) v = std::nextafter(v, -1.0f);
            for (int i = 0; i < 128; ++i, v = std::nextafter(v, 2.0f)) {
                ASSERT_EQ(Texture::ToByte(v), Reference(v)) << "v = " << v;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 90000);
}

TEST(TextureBytesTest, EndsAndValuesOffTheRange) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float v : {0.0f, -0.0f, 1.0f, -1e-30f, -3.0f, 1.0000001f, 7.0f, inf, -inf,
                    std::numeric_limits<float>::denorm_min(), 0.5f / 255.0f, 254.5f / 255.0f}) {
        EXPECT_EQ(Texture::ToByte(v), Reference(v)) << "v = " << v;
    }
    EXPECT_EQ(Texture::ToByte(nan), 0);
}

}  // namespace
}  // namespace sh
