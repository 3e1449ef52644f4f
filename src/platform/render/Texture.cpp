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
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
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
