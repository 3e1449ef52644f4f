#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace sh {

Texture::Texture(std::string n, int w, int h, std::vector<uint8_t> rgba)
    : name(std::move(n)), width(std::max(w, 0)), height(std::max(h, 0)), pixels(std::move(rgba)) {
    // A short buffer would make every upload read past its end; pad it with transparent pixels.
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
}

Texture::~Texture() {
    if (gpuHandle != 0 && onRelease) onRelease(gpuHandle);
}

uint8_t Texture::ToByte(float v) {
    // Round half away from zero, as lround does, without the library call: the float product is
    // exact in a double, so adding a half and cutting toward zero rounds it the same way.
    if (!(v > 0.0f)) return 0;  // also NaN, which lround turned into 0 as well
    if (v >= 1.0f) return 255;
    return static_cast<uint8_t>(static_cast<int>(static_cast<double>(v * 255.0f) + 0.5));
}

Color Texture::GetPixel(int x, int y) const {
    if (width == 0 || height == 0) return Color(0.0f);
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const uint8_t* p =
        &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return Color(p[0], p[1], p[2], p[3]) / 255.0f;
}

TextureRef Texture::Solid(const Color& color, int w, int h) {
    return Generate("solid", w, h, [&](int, int) { return color; });
}

}  // namespace sh
