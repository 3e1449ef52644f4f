#include "scenes/AppIcon.h"

#include <algorithm>
#include <cmath>

namespace sh::icons {
namespace {

struct Rgba {
    float r, g, b, a;
};

// Colour of the icon at (x, y) in 0..1, y down.
Rgba Sample(float x, float y) {
    const Rgba none{0, 0, 0, 0};
    // Rounded square of grass, with darker stripes.
    const float r = 0.16f, cx = std::clamp(x, r, 1 - r), cy = std::clamp(y, r, 1 - r);
    if (std::hypot(x - cx, y - cy) > r) return none;
    Rgba c = (static_cast<int>(y * 8) % 2) ? Rgba{0.16f, 0.55f, 0.22f, 1} : Rgba{0.19f, 0.62f, 0.26f, 1};
    // The goal: two posts and the crossbar, white.
    const float post = 0.045f, left = 0.14f, right = 0.86f, bar = 0.2f, ground = 0.78f;
    const bool inPost =
        y > bar && y < ground && ((x > left && x < left + post) || (x > right - post && x < right));
    const bool inBar = y > bar && y < bar + post && x > left && x < right;
    // The net: a thin grid inside the frame.
    const bool inNet = x > left && x < right && y > bar && y < ground &&
                       (std::fmod(x - left, 0.07f) < 0.008f || std::fmod(y - bar, 0.07f) < 0.008f);
    if (inPost || inBar)
        c = {0.97f, 0.97f, 0.97f, 1};
    else if (inNet)
        c = {0.85f, 0.92f, 0.86f, 1};
    // The ball, white with a dark patch in the middle and five around it.
    const float bx = 0.5f, by = 0.6f, br = 0.22f;
    const float d = std::hypot(x - bx, y - by);
    if (d < br + 0.015f) c = {0.1f, 0.1f, 0.1f, 1};
    if (d < br) {
        c = {0.98f, 0.98f, 0.98f, 1};
        if (d < br * 0.32f) c = {0.12f, 0.12f, 0.14f, 1};
        for (int k = 0; k < 5; ++k) {
            const float angle = -1.5708f + k * 1.2566f;
            const float px = bx + std::cos(angle) * br * 0.82f, py = by + std::sin(angle) * br * 0.82f;
            if (std::hypot(x - px, y - py) < br * 0.2f) c = {0.12f, 0.12f, 0.14f, 1};
        }
    }
    return c;
}

}  // namespace

std::vector<uint8_t> AppIcon(int size) {
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    constexpr int kSub = 4;  // samples per pixel side, for smooth edges
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSub; ++sy) {
                for (int sx = 0; sx < kSub; ++sx) {
                    const Rgba s = Sample((px + (sx + 0.5f) / kSub) / size, (py + (sy + 0.5f) / kSub) / size);
                    r += s.r * s.a, g += s.g * s.a, b += s.b * s.a, a += s.a;
                }
            }
            uint8_t* out = &pixels[(static_cast<size_t>(py) * size + px) * 4];
            const float n = kSub * kSub;
            out[0] = static_cast<uint8_t>(a > 0 ? std::lround(255 * r / a) : 0);
            out[1] = static_cast<uint8_t>(a > 0 ? std::lround(255 * g / a) : 0);
            out[2] = static_cast<uint8_t>(a > 0 ? std::lround(255 * b / a) : 0);
            out[3] = static_cast<uint8_t>(std::lround(255 * a / n));
        }
    }
    return pixels;
}

}  // namespace sh::icons
