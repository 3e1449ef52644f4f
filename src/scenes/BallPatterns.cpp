#include "scenes/BallPatterns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <vector>

#include "platform/render/Texture.h"

namespace sh::ballpatterns {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
const Color kSeam{0.18f, 0.18f, 0.2f, 1.0f};
const Color kWhite{0.97f, 0.97f, 0.97f, 1.0f};

Color Mix(const Color& a, const Color& b, float t) {
    return a * (1.0f - t) + b * t;
}

// The twelve pentagons of a classic ball sit on an icosahedron's vertices, the twenty hexagons on
// its face centres (a dodecahedron's vertices).
struct Faces {
    std::array<Vector3, 12> pentagons;
    std::array<Vector3, 20> hexagons;
};

const Faces& ClassicFaces() {
    static const Faces faces = [] {
        Faces f{};
        const float p = (1.0f + std::sqrt(5.0f)) * 0.5f, q = 1.0f / p;
        size_t i = 0;
        for (float a : {-1.0f, 1.0f})
            for (float b : {-p, p}) {
                f.pentagons[i++] = glm::normalize(Vector3(0.0f, a, b));
                f.pentagons[i++] = glm::normalize(Vector3(a, b, 0.0f));
                f.pentagons[i++] = glm::normalize(Vector3(b, 0.0f, a));
            }
        i = 0;
        for (float x : {-1.0f, 1.0f})
            for (float y : {-1.0f, 1.0f})
                for (float z : {-1.0f, 1.0f}) f.hexagons[i++] = glm::normalize(Vector3(x, y, z));
        for (float a : {-q, q})
            for (float b : {-p, p}) {
                f.hexagons[i++] = glm::normalize(Vector3(0.0f, b, a));
                f.hexagons[i++] = glm::normalize(Vector3(a, 0.0f, b));
                f.hexagons[i++] = glm::normalize(Vector3(b, a, 0.0f));
            }
        return f;
    }();
    return faces;
}

// A truncated icosahedron blown up to a sphere: a point belongs to the flat face its ray meets
// first. The pentagons' planes lie 1.0265 times further out than the hexagons'.
Color Classic(const Vector3& n, const Color& hexagon, const Color& pentagon) {
    constexpr float kPentagonFar = 1.02653f;
    const Faces& f = ClassicFaces();
    float best = -2.0f, second = -2.0f;
    bool bestIsPentagon = false;
    auto consider = [&](float score, bool pentagon) {
        if (score > best) {
            second = best;
            best = score;
            bestIsPentagon = pentagon;
        } else if (score > second) {
            second = score;
        }
    };
    for (const Vector3& c : f.pentagons) consider(glm::dot(n, c) / kPentagonFar, true);
    for (const Vector3& c : f.hexagons) consider(glm::dot(n, c), false);
    // Stitched seams where two panels meet.
    if (best - second < 0.006f) return Mix(kSeam, bestIsPentagon ? pentagon : hexagon, 0.25f);
    return bestIsPentagon ? pentagon : hexagon;
}

// Bands of latitude, equal in angle, with a thin seam between each two.
Color Stripes(const Vector3& n, const Color& a, const Color& b) {
    const float lat = std::asin(std::clamp(n.y, -1.0f, 1.0f)) / kPi + 0.5f;  // 0 to 1
    const float band = lat * 9.0f;
    const float edge = std::abs(band - std::round(band));
    if (edge < 0.04f && band > 0.5f && band < 8.5f) return Mix(kSeam, a, 0.4f);
    return static_cast<int>(band) % 2 == 0 ? a : b;
}

// Five-pointed stars on the twelve pentagon places.
Color Stars(const Vector3& n, const Color& ground, const Color& star) {
    for (const Vector3& c : ClassicFaces().pentagons) {
        const float cosAngle = glm::dot(n, c);
        if (cosAngle < 0.9f) continue;
        const Vector3 side = std::abs(c.y) < 0.9f ? Vector3(0.0f, 1.0f, 0.0f) : Vector3(1.0f, 0.0f, 0.0f);
        const Vector3 a = glm::normalize(glm::cross(side, c)), b = glm::cross(c, a);
        const Vector3 t = n - c * cosAngle;
        const float theta = std::atan2(glm::dot(t, b), glm::dot(t, a));
        const float r = std::acos(std::clamp(cosAngle, -1.0f, 1.0f));
        // 1 on a point, 0 between two points.
        const float k = theta / (2.0f * kPi) * 5.0f + 0.25f;
        const float point = std::abs(k - std::floor(k) - 0.5f) * 2.0f;
        const float outline = 0.11f + 0.2f * point;
        if (r < outline) return star;
        if (r < outline + 0.025f) return kWhite;
    }
    return ground;
}

// Eighteen panels in six groups of three, one group on each face of a cube, turned a quarter
// from face to face so the groups interlock; thin seams between the panels.
Color Panels(const Vector3& n, const Color& a, const Color& b) {
    const Vector3 m = glm::abs(n);
    float across, major, minor;
    int face;
    if (m.x >= m.y && m.x >= m.z) {
        face = 0, major = m.x, across = n.y / m.x, minor = std::max(m.y, m.z);
    } else if (m.y >= m.z) {
        face = 1, major = m.y, across = n.z / m.y, minor = std::max(m.x, m.z);
    } else {
        face = 2, major = m.z, across = n.x / m.z, minor = std::max(m.x, m.y);
    }
    if (major - minor < 0.02f || std::abs(std::abs(across) - 0.34f) < 0.025f) return kSeam;
    const int band = across < -0.34f ? 0 : across > 0.34f ? 2 : 1;
    const Color colours[3] = {a, b, kWhite};
    return colours[(band + face) % 3];
}

// A basketball: two great circles and two rings around the poles, in black ribs.
Color Basketball(const Vector3& n, const Color& leather, const Color& rib) {
    constexpr float w = 0.018f;
    if (std::abs(n.x) < w || std::abs(n.y) < w) return rib;
    if (std::abs(std::abs(n.z) - 0.72f + 0.12f * n.x * n.x) < w) return rib;
    // Pebbled leather: a little darker in a fine grain.
    const float grain = std::sin(n.x * 180.0f) * std::sin(n.y * 170.0f) * std::sin(n.z * 190.0f);
    return leather * (grain > 0.6f ? 0.9f : 1.0f);
}

// An oval ball, long along z: four seams from tip to tip, laces on top, stripes near the tips.
Color Laces(const Vector3& n, const Color& leather, const Color& lace) {
    const float ax = std::abs(n.x), az = std::abs(n.z);
    if (n.y > 0.0f && az < 0.42f) {
        if (ax < 0.012f) return lace;  // the lace along the seam
        // Cross stitches every few centimetres.
        const float s = (n.z + 0.42f) / 0.07f;
        if (ax < 0.06f && std::abs(s - std::round(s)) < 0.16f && az < 0.38f) return lace;
    }
    if (az > 0.62f && az < 0.7f) return lace;  // the stripes near each tip
    if (ax < 0.005f || std::abs(n.y) < 0.005f) return leather * 0.55f;
    return leather;
}

// A bomb: a dull iron shell with a rivet ring and a brass cap under the fuse.
Color Bomb(const Vector3& n, const Color& iron, const Color& cap) {
    if (n.y > 0.985f) return kWhite;  // under the fuse, which brings its own colour
    if (n.y > 0.9f) return cap;
    if (n.y > 0.86f && n.y < 0.88f) return cap * 0.8f;
    if (std::abs(n.y - 0.55f) < 0.02f) {
        const float a = std::atan2(n.z, n.x) / (2.0f * kPi) * 16.0f;
        if (std::abs(a - std::round(a)) < 0.18f) return cap;
    }
    return iron;
}

Color Cross(const Vector3& n, const Color& a, const Color& b) {
    return (std::abs(n.x) < 0.22f || std::abs(n.y) < 0.22f) && n.z < 0.9f ? b : a;
}

}  // namespace

Color At(std::string_view pattern, const Vector3& n, const Color& primary, const Color& secondary) {
    if (pattern == "pentagons") return Classic(n, primary, secondary);
    if (pattern == "stripes") return Stripes(n, primary, secondary);
    if (pattern == "stars") return Stars(n, primary, secondary);
    if (pattern == "panels") return Panels(n, primary, secondary);
    if (pattern == "seams") return Basketball(n, primary, secondary);
    if (pattern == "laces") return Laces(n, primary, secondary);
    if (pattern == "bomb") return Bomb(n, primary, secondary);
    if (pattern == "cross") return Cross(n, primary, secondary);
    return primary;
}

std::shared_ptr<const Texture> MakeTexture(const std::string& name, std::string_view pattern,
                                           const Color& primary, const Color& secondary, int width) {
    const int height = width / 2;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // The pattern at every texel corner, a row at a time: each texel is the mean of its four
    // corners, and each corner is shared by four texels, so a texel costs one look at the pattern.
    const size_t cols = static_cast<size_t>(width) + 1;
    std::vector<Vector2> around(cols);
    for (size_t i = 0; i < cols; ++i) {
        const float phi = static_cast<float>(i) / w * 2.0f * kPi;
        around[i] = Vector2(std::cos(phi), std::sin(phi));
    }
    auto row = [&](int y, std::vector<Color>& out) {
        const float lat = kPi * 0.5f - kPi * static_cast<float>(y) / h;  // row 0 at the top pole
        const float cl = std::cos(lat), sl = std::sin(lat);
        for (size_t i = 0; i < cols; ++i)
            out[i] = At(pattern, Vector3(cl * around[i].x, sl, cl * around[i].y), primary, secondary);
    };
    std::vector<Color> above(cols), below(cols);
    row(0, above);
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        row(y + 1, below);
        for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
            const Color sum = above[x] + above[x + 1] + below[x] + below[x + 1];
            uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4];
            for (int i = 0; i < 3; ++i) p[i] = Texture::ToByte(sum[i] * 0.25f);
            p[3] = 255;
        }
        std::swap(above, below);
    }
    auto tex = std::make_shared<Texture>(name, width, height, std::move(rgba));
    tex->repeat = true;  // u runs round the ball: no seam where it wraps
    return tex;
}

std::shared_ptr<const Texture> Painted(const std::string& name, std::string_view pattern,
                                       const Color& primary, const Color& secondary) {
    // Kept to the very end of the process, never destroyed: a texture let go during the exit could
    // tell a renderer that is already gone.
    static auto* painted = new std::map<std::string, std::shared_ptr<const Texture>, std::less<>>();
    auto it = painted->find(name);
    if (it == painted->end())
        it = painted->emplace(name, MakeTexture(name + "Pattern", pattern, primary, secondary)).first;
    return it->second;
}

}  // namespace sh::ballpatterns
