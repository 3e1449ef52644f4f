#include "scenes/Icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/ui/UISpriteAtlas.h"

namespace sh::icons {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Shapes as signed distances in the unit square (0,0 top left, 1,1 bottom right), negative inside.
float Circle(Vector2 p, Vector2 c, float r) {
    return glm::length(p - c) - r;
}

float RoundBox(Vector2 p, Vector2 c, Vector2 half, float r) {
    const Vector2 q = glm::abs(p - c) - half + Vector2(r);
    return glm::length(glm::max(q, Vector2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float Capsule(Vector2 p, Vector2 a, Vector2 b, float r) {
    const Vector2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

// A turn's cosine and sine, worked out once for every pixel of a picture.
struct Turn {
    Turn() = default;
    explicit Turn(float radians) : c(std::cos(radians)), s(std::sin(radians)) {}
    float c = 1.0f, s = 0.0f;
};

Vector2 Rotate(Vector2 p, Vector2 about, const Turn& t) {
    const Vector2 d = p - about;
    return about + Vector2(t.c * d.x - t.s * d.y, t.s * d.x + t.c * d.y);
}

// Coverage of a shape at this pixel: a one-pixel soft edge.
float Fill(float d, float px) {
    return std::clamp(0.5f - d / px, 0.0f, 1.0f);
}

// Paints `top` over `under` by its coverage.
Color Over(const Color& under, const Color& top, float cover) {
    const float a = top.a * cover;
    const float outA = a + under.a * (1.0f - a);
    if (outA <= 0.0f) return Color(0.0f);
    const Vector3 rgb = (Vector3(top) * a + Vector3(under) * under.a * (1.0f - a)) / outA;
    return Color(rgb, outA);
}

template <class F>
TextureRef Draw(const char* name, int size, F&& paint) {
    const float px = 1.0f / static_cast<float>(size);
    return Texture::Generate(name, size, size, [&](int x, int y) {
        const Vector2 p((static_cast<float>(x) + 0.5f) * px, (static_cast<float>(y) + 0.5f) * px);
        return paint(p, px);
    });
}

// A glove seen from the palm, fingers up, centred on `c`; `back` turns it back by its own turn.
float Glove(Vector2 p, Vector2 c, const Turn& back, float side) {
    const Vector2 q = Rotate(p, c, back);
    float d = RoundBox(q, c + Vector2(0.0f, 0.05f), Vector2(0.085f, 0.09f), 0.04f);
    for (int f = 0; f < 4; ++f) {
        const float fx = c.x + (static_cast<float>(f) - 1.5f) * 0.042f;
        const float tip = c.y - 0.14f - (f == 1 || f == 2 ? 0.025f : 0.0f);
        d = std::min(d, Capsule(q, Vector2(fx, c.y - 0.02f), Vector2(fx, tip), 0.021f));
    }
    d = std::min(d, Capsule(q, c + Vector2(side * 0.07f, 0.06f), c + Vector2(side * 0.13f, -0.02f), 0.024f));
    return d;
}

}  // namespace

TextureRef Emblem(int size) {
    // What is the same for every pixel, worked out once: the logo's first frame waits for it.
    const Vector2 ball(0.5f, 0.54f);
    std::array<Vector2, 5> patches;
    for (int k = 0; k < 5; ++k) {
        const float a = -kPi / 2.0f + static_cast<float>(k) * 2.0f * kPi / 5.0f;
        patches[k] = ball + 0.19f * Vector2(std::cos(a), std::sin(a));
    }
    const std::array<float, 2> sides{-1.0f, 1.0f};
    const std::array<Turn, 2> back{Turn(-(sides[0] * 0.35f)), Turn(-(sides[1] * 0.35f))};
    return Draw("LogoEmblem", size, [&](Vector2 p, float px) {
        const Vector2 mid(0.5f, 0.5f);
        // Beyond the rim's soft edge nothing is drawn (everything else lies well inside it).
        if (Circle(p, mid, 0.48f) >= 0.5f * px) return Color(0.0f);
        Color c(0.0f);
        // The badge: a gold rim round a green field, lighter at the top.
        c = Over(c, Color(0.98f, 0.78f, 0.18f, 1.0f), Fill(Circle(p, mid, 0.48f), px));
        const float shade = 0.75f + 0.35f * (1.0f - p.y);
        c = Over(c, Color(0.06f * shade, 0.42f * shade, 0.2f * shade, 1.0f), Fill(Circle(p, mid, 0.43f), px));
        // The ball, a pentagon at its heart and five round it.
        c = Over(c, Color(0.97f, 0.97f, 0.97f, 1.0f), Fill(Circle(p, ball, 0.2f), px));
        float patch = Circle(p, ball, 0.06f);
        for (const Vector2& at : patches) patch = std::min(patch, Circle(p, at, 0.055f));
        const float insideBall = Fill(Circle(p, ball, 0.2f), px);
        c = Over(c, Color(0.1f, 0.1f, 0.12f, 1.0f), Fill(patch, px) * insideBall);
        // Two gloves gripping it from the sides, each with a dark outline.
        for (int g = 0; g < 2; ++g) {
            const float side = sides[g];
            const Vector2 at(0.5f + side * 0.2f, 0.5f);
            // Every part of a glove lies within 0.2 of its centre: farther out it covers nothing.
            if (glm::length(p - at) > 0.25f) continue;
            const float d = Glove(p, at, back[g], -side);
            c = Over(c, Color(0.05f, 0.1f, 0.25f, 1.0f), Fill(d - 0.012f, px));
            c = Over(c, Color(0.15f, 0.45f, 0.95f, 1.0f), Fill(d, px));
            // The white wrist strap.
            const Vector2 q = Rotate(p, at, back[g]);
            c = Over(
                c, Color(0.95f, 0.95f, 0.95f, 1.0f),
                Fill(std::max(d, RoundBox(q, at + Vector2(0.0f, 0.12f), Vector2(0.1f, 0.025f), 0.01f)), px));
        }
        return c;
    });
}

TextureRef Heart(int size) {
    const Turn eighth(kPi / 4.0f);
    return Draw("Heart", size, [&eighth](Vector2 p, float px) {
        // Two lobes and a point below, as a union of circles and a turned square.
        const Vector2 q = Rotate(p, Vector2(0.5f, 0.55f), eighth);
        float d = RoundBox(q, Vector2(0.5f, 0.55f), Vector2(0.23f), 0.04f);
        d = std::min(d, Circle(p, Vector2(0.34f, 0.38f), 0.23f));
        d = std::min(d, Circle(p, Vector2(0.66f, 0.38f), 0.23f));
        Color c = Over(Color(0.0f), Color(0.45f, 0.02f, 0.06f, 1.0f), Fill(d + 0.0f, px));
        c = Over(c, Color(0.93f, 0.12f, 0.2f, 1.0f), Fill(d + 0.04f, px));
        // A shine on the left lobe.
        c = Over(c, Color(1.0f, 0.75f, 0.8f, 0.9f), Fill(Circle(p, Vector2(0.32f, 0.33f), 0.07f), px));
        return c;
    });
}

TextureRef Pause(int size) {
    return Draw("PauseIcon", size, [](Vector2 p, float px) {
        const float d = std::min(RoundBox(p, Vector2(0.34f, 0.5f), Vector2(0.09f, 0.3f), 0.05f),
                                 RoundBox(p, Vector2(0.66f, 0.5f), Vector2(0.09f, 0.3f), 0.05f));
        return Color(1.0f, 1.0f, 1.0f, Fill(d, px));
    });
}

TextureRef Gear(int size) {
    std::array<Turn, 8> teeth;
    for (int k = 0; k < 8; ++k) teeth[k] = Turn(-(static_cast<float>(k) * kPi / 4.0f));
    return Draw("GearIcon", size, [&teeth](Vector2 p, float px) {
        const Vector2 mid(0.5f, 0.5f);
        float d = Circle(p, mid, 0.3f);
        for (int k = 0; k < 8; ++k) {
            const Vector2 q = Rotate(p, mid, teeth[k]);
            d = std::min(d, RoundBox(q, mid + Vector2(0.0f, -0.36f), Vector2(0.07f, 0.09f), 0.02f));
        }
        d = std::max(d, -Circle(p, mid, 0.13f));  // the hole
        return Color(1.0f, 1.0f, 1.0f, Fill(d, px));
    });
}

TextureRef Speaker(int size, bool on) {
    return Draw(on ? "SoundOnIcon" : "SoundOffIcon", size, [on](Vector2 p, float px) {
        // The box and the cone opening to the right.
        float d = RoundBox(p, Vector2(0.24f, 0.5f), Vector2(0.08f, 0.11f), 0.02f);
        const float t = std::clamp((p.x - 0.28f) / 0.22f, 0.0f, 1.0f);
        const float cone =
            std::max(std::abs(p.y - 0.5f) - (0.11f + 0.17f * t), std::max(0.28f - p.x, p.x - 0.5f));
        d = std::min(d, cone);
        if (on) {
            for (float r : {0.16f, 0.27f}) {  // sound waves
                const float ring = std::abs(Circle(p, Vector2(0.46f, 0.5f), r)) - 0.03f;
                d = std::min(d, std::max(ring, 0.52f - p.x));
            }
        } else {  // a cross
            d = std::min(d, Capsule(p, Vector2(0.6f, 0.38f), Vector2(0.84f, 0.62f), 0.035f));
            d = std::min(d, Capsule(p, Vector2(0.6f, 0.62f), Vector2(0.84f, 0.38f), 0.035f));
        }
        return Color(1.0f, 1.0f, 1.0f, Fill(d, px));
    });
}

// Drawn when first looked up (by the renderer, in a window), so a headless run draws none of them.
void RegisterEmblem() {
    if (!UISpriteAtlas::Has(kEmblem)) UISpriteAtlas::SetPicture(kEmblem, [] { return Emblem(256); });
}

void Register() {
    if (UISpriteAtlas::Has(kHeart)) return;
    UISpriteAtlas::SetPicture(kHeart, [] { return Heart(64); });
    UISpriteAtlas::SetPicture(kPause, [] { return Pause(64); });
    UISpriteAtlas::SetPicture(kSettings, [] { return Gear(64); });
    UISpriteAtlas::SetPicture(kSoundOn, [] { return Speaker(64, true); });
    UISpriteAtlas::SetPicture(kSoundOff, [] { return Speaker(64, false); });
}

}  // namespace sh::icons
