/*
 * Paints the store's small pictures pixel by pixel and puts them in the sprite atlas under the
 * names the callers choose. A painter hands Paint a function from a point to a colour; Paint runs
 * it over a square texture and registers the result. Shapes mostly come from Circle and Box as
 * coverage from 0 to 1, and Over lays them on one another, so the order of the calls decides what
 * covers what. The painters keep no state of their own between calls.
 */
#include "scenes/StoreIcons.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Texture.h"
#include "platform/ui/UISpriteAtlas.h"
#include "scenes/BallPatterns.h"

namespace sh::storeicons {
namespace {
constexpr int kSize = 96;

// Coverage is scaled by the upper colour's own alpha, and the result keeps the larger of the two
// alphas, so painting on an opaque pixel never makes it see-through. Half coverage of opaque white
// on opaque black gives mid grey with alpha 1.
Color Over(const Color& under, const Color& over, float coverage) {
    const float a = std::clamp(coverage, 0.0f, 1.0f) * over.a;
    Color out = under * (1.0f - a) + over * a;
    out.a = std::max(under.a, a);
    return out;
}

// Soft edge: 1 inside, 0 outside, over about a pixel.
float Inside(float signedDistancePixels) {
    return std::clamp(0.5f - signedDistancePixels, 0.0f, 1.0f);
}

float Circle(float x, float y, float cx, float cy, float r) {
    return Inside((std::hypot(x - cx, y - cy) - r) * kSize);
}

// hw and hh are the outer half sizes, rounded corners included. The distance is taken to a core
// smaller by round on each side: with hw 0.3 and round 0.04, a point 0.3 from the centre has dx
// 0.04, so the distance is 0 and it lies on the edge.
float Box(float x, float y, float cx, float cy, float hw, float hh, float round = 0.0f) {
    const float dx = std::max(std::abs(x - cx) - hw + round, 0.0f);
    const float dy = std::max(std::abs(y - cy) - hh + round, 0.0f);
    return Inside((std::hypot(dx, dy) - round) * kSize);
}

template <class F>
void Paint(const std::string& name, F&& shade) {
    auto tex = Texture::Generate(name, kSize, kSize, [&](int px, int py) {
        // Unit coordinates, y up, centred.
        const float x = (static_cast<float>(px) + 0.5f) / kSize * 2.0f - 1.0f;
        // Rows run downward while y runs up, so the row is flipped: py 0 gives about 0.99 and py
        // 95 about -0.99.
        const float y = 1.0f - (static_cast<float>(py) + 0.5f) / kSize * 2.0f;
        return shade(x, y);
    });
    UISpriteAtlas::SetTexture(name, tex);
}

// The ground for layered pictures: with alpha 0 here, a pixel that no shape covers stays
// transparent.
const Color kClear{0.0f, 0.0f, 0.0f, 0.0f};

// The multiplication scales alpha too, so the colour's own alpha is put back.
Color Lit(const Color& c, float light) {
    Color out = c * light;
    out.a = c.a;
    return out;
}
}  // namespace

void Ball(const std::string& name, const std::string& pattern, const Color& primary, const Color& secondary,
          const Vector3& stretch) {
    // Scaled so that the larger of x and z becomes 1; stretch.y plays no part. The longer axis
    // then lies across the picture: x 1 and z 1.5 give rx 0.8 and ry about 0.53.
    const float sx = stretch.x / std::max(stretch.x, stretch.z),
                sz = stretch.z / std::max(stretch.x, stretch.z);
    const float rx = 0.8f * std::max(sx, sz),
                ry = 0.8f * std::min(sx, sz) / std::max(sx, sz) * std::max(sx, sz);
    Paint(name, [=](float x, float y) {
        const float u = x / rx, v = y / ry;
        const float d = std::hypot(u, v);
        // The margin past 1 leaves room for the soft rim; inside that margin 1 - d * d is
        // negative, hence the max before the root.
        if (d > 1.02f) return kClear;
        const Vector3 n(u, v, std::sqrt(std::max(0.0f, 1.0f - d * d)));
        // The same surface as the ball in play; an oval ball is seen from the side, a little from above.
        Vector3 p(n.x, n.y, -n.z);
        if (pattern == "laces") {
            // Turns the ball so that its z axis runs across the picture. The middle of the
            // picture, n = (0, 0, 1), lands at about (0.83, 0.56, 0) on the surface: the side,
            // tilted up by 0.6 radians.
            const float c = std::cos(0.6f), s = std::sin(0.6f);
            p = Vector3(-n.y * s + n.z * c, n.y * c + n.z * s, n.x);
        }
        const Color c = ballpatterns::At(pattern, p, primary, secondary);
        // Lit by n, not by the turned p, so the bright side stays at the upper left for every
        // pattern. The factor runs from 0.55 in shadow to 1.
        const float light =
            0.55f + 0.45f * std::max(0.0f, glm::dot(n, glm::normalize(Vector3(-0.4f, 0.5f, 0.8f))));
        Color out = Lit(c, light);
        out.a = Inside((d - 1.0f) * kSize * 0.8f);
        if (pattern == "bomb")
            out = Over(out, Color(0.85f, 0.65f, 0.25f, 1.0f), Box(x, y, 0.0f, 0.82f, 0.06f, 0.12f));
        return out;
    });
}

void Effect(const std::string& name, const Color& from, const Color& to) {
    Paint(name, [=](float x, float y) {
        // A comet: a bright head at the top right and a tail that fades toward the bottom left.
        const float t = std::clamp((x + y + 1.2f) / 2.4f, 0.0f, 1.0f);
        // Distance from the diagonal x = y, along which t grows: the tail's half width goes from
        // 0.08 to 0.33, and alpha falls to 0 with t.
        const float across = std::abs(x - y) / 1.41421f;
        const float width = 0.08f + 0.25f * t;
        Color c = from * t + to * (1.0f - t);
        c.a = Inside((across - width) * kSize * 0.3f) * t;
        return Over(c, Color(1.0f, 1.0f, 0.95f, 1.0f), Circle(x, y, 0.45f, 0.45f, 0.16f));
    });
}

void NoEffect(const std::string& name) {
    Paint(name, [](float x, float y) {
        const float ring = Circle(x, y, 0, 0, 0.62f) - Circle(x, y, 0, 0, 0.48f);
        // The division by the root of 2 turns the axes by 45 degrees, so the box's long side
        // follows x = y.
        const float slash = Box((x - y) / 1.41421f, (x + y) / 1.41421f, 0, 0, 0.07f, 0.55f);
        Color c = Color(0.75f, 0.78f, 0.82f, 1.0f);
        c.a = std::max(ring, slash);
        return c;
    });
}

void Gloves(const std::string& name, const Color& palm, const Color& thumb) {
    Paint(name, [=](float x, float y) {
        Color c = kClear;
        for (float hand : {-1.0f, 1.0f}) {
            const float cx = hand * 0.42f;
            c = Over(c, Color(0.95f, 0.95f, 0.95f, 1.0f), Box(x, y, cx, -0.55f, 0.3f, 0.12f, 0.04f));
            c = Over(c, palm, Box(x, y, cx, -0.12f, 0.34f, 0.32f, 0.1f));
            for (int f = 0; f < 4; ++f) {
                const float fx = cx + (static_cast<float>(f) - 1.5f) * 0.15f;
                c = Over(c, palm, Box(x, y, fx, 0.38f, 0.065f, 0.24f, 0.06f));
            }
            // Subtracting the hand's sign puts both thumbs on the inner side, at x -0.02 and 0.02.
            c = Over(c, thumb, Box(x, y, cx - hand * 0.4f, -0.02f, 0.12f, 0.06f, 0.05f));
        }
        return c;
    });
}

void Kicker(const std::string& name, const Kit& kit) {
    Paint(name, [=](float x, float y) {
        Color c = kClear;
        // Painted from the legs up, so the shorts cover the tops of the legs and the shirt the top
        // of the shorts.
        c = Over(c, kit.skin, Box(x, y, -0.12f, -0.62f, 0.07f, 0.3f, 0.05f));
        c = Over(c, kit.skin, Box(x, y, 0.14f, -0.6f, 0.07f, 0.3f, 0.05f));
        c = Over(c, kit.shorts, Box(x, y, 0.0f, -0.25f, 0.24f, 0.12f, 0.03f));
        c = Over(c, kit.shirt, Box(x, y, 0.0f, 0.18f, 0.26f, 0.34f, 0.12f));
        c = Over(c, kit.skin, Circle(x, y, 0.0f, 0.72f, 0.17f));
        return c;
    });
}

void Heart(const std::string& name) {
    Paint(name, [](float x, float y) {
        // The classic implicit heart, scaled into the picture.
        const float u = x * 1.25f, v = (y + 0.1f) * 1.25f;
        // Negative inside the curve: the centre, u = v = 0, gives -0.125. The value is no distance
        // in pixels, so the outline is a plain yes or no without a soft edge.
        const float a = u * u + v * v - 0.5f;
        const float inside = a * a * a - u * u * v * v * v;
        Color c(0.92f, 0.15f, 0.22f, inside < 0.0f ? 1.0f : 0.0f);
        const float plus =
            std::max(Box(x, y, 0.0f, 0.05f, 0.06f, 0.22f), Box(x, y, 0.0f, 0.05f, 0.22f, 0.06f));
        return inside < 0.0f ? Over(c, Color(1.0f), plus) : c;
    });
}

void NoAdverts(const std::string& name) {
    Paint(name, [](float x, float y) {
        Color c = Over(kClear, Color(0.3f, 0.55f, 0.95f, 1.0f), Box(x, y, 0, 0, 0.62f, 0.42f, 0.08f));
        // Two lines of "text" on the billboard, crossed out.
        c = Over(c, Color(1.0f), Box(x, y, 0.0f, 0.12f, 0.4f, 0.06f));
        c = Over(c, Color(1.0f), Box(x, y, -0.1f, -0.12f, 0.3f, 0.06f));
        const float ring = Circle(x, y, 0, 0, 0.85f) - Circle(x, y, 0, 0, 0.72f);
        // The rotated coordinates are swapped against those in NoEffect, so this slash runs from
        // top left to bottom right.
        const float slash = Box((x + y) / 1.41421f, (x - y) / 1.41421f, 0, 0, 0.07f, 0.78f);
        return Over(c, Color(0.9f, 0.12f, 0.12f, 1.0f), std::max(ring, slash));
    });
}

void Coin(const std::string& name) {
    Paint(name, [](float x, float y) {
        Color c = Over(kClear, Color(0.78f, 0.55f, 0.08f, 1.0f), Circle(x, y, 0, 0, 0.95f));
        c = Over(c, Color(1.0f, 0.82f, 0.2f, 1.0f), Circle(x, y, 0, 0, 0.78f));
        return Over(c, Color(0.85f, 0.62f, 0.1f, 1.0f), Box(x, y, 0.0f, 0.0f, 0.12f, 0.42f, 0.06f));
    });
}

void Card(const std::string& name, const Color& fill, const Color& edge) {
    Paint(name, [=](float x, float y) {
        // The edge colour fills the whole picture but its corners; the smaller box on top leaves a
        // border of 0.08 at the sides and 0.12 above and below.
        Color c = Over(kClear, edge, Box(x, y, 0, 0, 1.0f, 1.0f, 0.3f));
        return Over(c, fill, Box(x, y, 0, 0, 0.92f, 0.88f, 0.26f));
    });
}

}  // namespace sh::storeicons
