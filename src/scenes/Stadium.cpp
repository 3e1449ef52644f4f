#include "scenes/Stadium.h"

#include <array>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <random>
#include <string>

#include "feedback/CrowdMotion.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"

namespace sh {
namespace {

using namespace stadium;

constexpr int kBackTiers = 14;
constexpr int kSideTiers = 10;
constexpr float kTierDepth = 1.4f;
constexpr float kTierRise = 0.85f;
constexpr float kFrontWall = 1.2f;
constexpr float kBackHalfWidth = 80.0f;
constexpr float kSideFrom = 24.0f;  // z where the side stands begin: only their far end is in view
constexpr float kSeatPitch = 0.7f;
constexpr float kOccupancy = 0.88f;
constexpr int kBackSections = 4;
constexpr int kSideSections = 2;
constexpr uint32_t kLookSeed = 20260101u;  // the same crowd every time

const Color kSeatA{0.16f, 0.2f, 0.36f, 1.0f};
const Color kSeatB{0.21f, 0.26f, 0.44f, 1.0f};
const Color kConcrete{0.42f, 0.43f, 0.46f, 1.0f};
const Color kRoof{0.2f, 0.21f, 0.24f, 1.0f};
const Color kApron{0.13f, 0.36f, 0.15f, 1.0f};
constexpr float kApronHalfWidth = 100.0f;
constexpr float kApronNear = -20.0f;
constexpr float kApronFar = 100.0f;

glm::mat4 At(const Vector3& p) {
    return glm::translate(glm::mat4(1.0f), p);
}

void AppendBox(Mesh& m, const Vector3& centre, const Vector3& size, const Color& c) {
    const size_t before = m.vertices.size();
    m.Append(*Mesh::Box(size), At(centre));
    m.colors.resize(m.vertices.size(), c);
    for (size_t i = before; i < m.colors.size(); ++i) m.colors[i] = c;
}

// One face from a corner and its two sides, `right` then `up` seen from the front (`normal`).
void AppendFace(Mesh& m, const Vector3& corner, const Vector3& right, const Vector3& up,
                const Vector3& normal, const Color& c) {
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {corner, corner + up, corner + up + right, corner + right});
    m.normals.insert(m.normals.end(), {normal, normal, normal, normal});
    m.uv.insert(m.uv.end(), {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}});
    m.colors.insert(m.colors.end(), {c, c, c, c});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A flat quad straight into the vertex lists (thousands of them: no bounds update per quad).
void PushQuad(Mesh& m, const Vector3& centre, const Vector3& right, const Vector3& up, float halfW,
              float halfH, const Color& c, const Vector4& uv = Vector4(0.0f, 0.0f, 1.0f, 1.0f)) {
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    const Vector3 n = glm::normalize(glm::cross(up, right));
    const Vector3 r = right * halfW, u = up * halfH;
    m.vertices.insert(m.vertices.end(), {centre - r - u, centre - r + u, centre + r + u, centre + r - u});
    m.normals.insert(m.normals.end(), {n, n, n, n});
    m.uv.insert(m.uv.end(), {{uv.x, uv.y}, {uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}});
    m.colors.insert(m.colors.end(), {c, c, c, c});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

GameObject& Part(World& world, const char* name, GameObject& parent, LazyMesh mesh, const Material& mat) {
    GameObject& go = world.CreateObject(name, &parent.transform());
    go.AddComponent<MeshRenderer>(std::move(mesh), mat);
    return go;
}

// Supporters' shirts: mostly the home reds and creams, some visitors' sky blues, a scatter of the
// rest; no deep blue and no pure white, which are the gloves' and the posts' colours.
Color Shirt(std::mt19937& rng) {
    static const std::array<Color, 8> kShirts = {{{0.85f, 0.12f, 0.12f, 1.0f},
                                                  {0.9f, 0.85f, 0.7f, 1.0f},
                                                  {0.75f, 0.08f, 0.1f, 1.0f},
                                                  {0.4f, 0.65f, 0.95f, 1.0f},
                                                  {0.98f, 0.82f, 0.15f, 1.0f},
                                                  {0.1f, 0.55f, 0.25f, 1.0f},
                                                  {0.12f, 0.12f, 0.14f, 1.0f},
                                                  {0.95f, 0.5f, 0.12f, 1.0f}}};
    static const std::array<int, 8> kWeights = {6, 4, 3, 3, 1, 1, 2, 1};
    std::discrete_distribution<int> pick(kWeights.begin(), kWeights.end());
    const Color base = kShirts[static_cast<size_t>(pick(rng))];
    std::uniform_real_distribution<float> shade(0.85f, 1.1f);
    const float k = shade(rng);
    return Color(std::min(base.r * k, 1.0f), std::min(base.g * k, 1.0f), std::min(base.b * k, 1.0f), 1.0f);
}

Color Skin(std::mt19937& rng) {
    static const std::array<Color, 4> kSkins = {{{0.96f, 0.8f, 0.66f, 1.0f},
                                                 {0.86f, 0.66f, 0.5f, 1.0f},
                                                 {0.62f, 0.44f, 0.3f, 1.0f},
                                                 {0.4f, 0.27f, 0.18f, 1.0f}}};
    return kSkins[std::uniform_int_distribution<size_t>(0, kSkins.size() - 1)(rng)];
}

// A row of seated supporters, kCrowdSpan metres long and one metre high, that repeats along a
// stand: thousands of people for a few triangles a row.
constexpr float kCrowdSpan = 64.0f;
constexpr int kCrowdPxPerMetre = 16;
constexpr float kRowHeight = 1.0f;
constexpr int kRowPx = 32;

TextureRef CrowdArt(std::mt19937& rng) {
    const int w = static_cast<int>(kCrowdSpan) * kCrowdPxPerMetre;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * kRowPx * 4);
    using Bytes = std::array<uint8_t, 4>;
    // Each colour is turned into bytes once, not for every pixel painted with it.
    auto bytes = [](const Color& c) {
        Bytes b;
        for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(std::clamp(c[i], 0.0f, 1.0f) * 255.0f + 0.5f);
        return b;
    };
    auto put = [&](int x, int y, const Bytes& b) {
        if (x < 0 || x >= w || y < 0 || y >= kRowPx) return;
        uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
        std::memcpy(p, b.data(), 4);
    };
    // Seat backs under everyone.
    const Bytes seatA = bytes(kSeatA), seatB = bytes(kSeatB);
    for (int y = 0; y < kRowPx; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool back = y > kRowPx * 0.55f;
            const bool gap = x % 11 == 0;
            put(x, y, back && !gap ? seatB : seatA);
        }
    }
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const int seats = static_cast<int>(kCrowdSpan / kSeatPitch);
    const float mx = static_cast<float>(kCrowdPxPerMetre), my = static_cast<float>(kRowPx) / kRowHeight;
    for (int s = 0; s < seats; ++s) {
        if (unit(rng) > kOccupancy) continue;
        const float centre = (static_cast<float>(s) + 0.5f + (unit(rng) - 0.5f) * 0.25f) * kSeatPitch;
        const float tall = 0.5f + unit(rng) * 0.18f;
        const Color shirt = Shirt(rng), skin = Skin(rng);
        const Bytes shirtBytes = bytes(shirt), skinBytes = bytes(skin);
        const float armsUp = unit(rng) < 0.12f ? 1.0f : 0.0f;  // a few on their feet, cheering
        for (int y = 0; y < kRowPx; ++y) {
            const float h = (static_cast<float>(kRowPx - y) - 0.5f) / my;  // metres above the seat
            const Bytes shaded = bytes(shirt * (0.85f + 0.15f * h / tall));
            for (int x = static_cast<int>((centre - 0.3f) * mx); x <= static_cast<int>((centre + 0.3f) * mx);
                 ++x) {
                const float d = (static_cast<float>(x) + 0.5f) / mx - centre;
                const float headDx = d / 0.11f, headDy = (h - (tall + 0.12f)) / 0.13f;
                if (headDx * headDx + headDy * headDy < 1.0f) {
                    put(x, y, skinBytes);
                } else if (h < tall && std::abs(d) < 0.22f - 0.06f * (h / tall)) {
                    put(x, y, shaded);
                } else if (armsUp > 0.0f && h > tall * 0.7f && h < tall + 0.35f &&
                           std::abs(std::abs(d) - 0.2f) < 0.035f) {
                    put(x, y, shirtBytes);
                }
            }
        }
    }
    auto tex = std::make_shared<Texture>("Crowd", w, kRowPx, std::move(rgba));
    tex->repeat = true;
    return tex;
}

// One stand: stepped tiers in the shared structure mesh, and the people on them in rows cut into
// lengths that hop in a few sections. `origin` is the middle of the front edge, `out` points away
// from the pitch, `along` across the stand.
void BuildStand(World& world, GameObject& root, Mesh& structure, const Material& crowdLook,
                CrowdMotion& motion, std::mt19937& rng, const char* name, const Vector3& origin,
                const Vector3& out, const Vector3& along, float halfWidth, int tiers, int sections) {
    // Only the faces that can be seen from the pitch: hidden ones would still be rasterised and
    // depth-tested on every frame. Each row of supporters hides the riser behind it (its top stands
    // above that riser's), the treads above eye level face away, and the faces a box would have
    // under and behind the tier in front are inside the stand. What is left: the front wall, the
    // first tread and the second riser (seen under the front row when it hops), the ends, and the
    // back wall above the last tier.
    const Vector3 up(0.0f, 1.0f, 0.0f);
    const Vector3 across = along * (2.0f * halfWidth), deep = out * kTierDepth;
    for (int i = 0; i < tiers; ++i) {
        const float top = kFrontWall + static_cast<float>(i) * kTierRise;
        const float below = i == 0 ? 0.0f : top - kTierRise;
        const Vector3 front = origin + out * (kTierDepth * static_cast<float>(i));
        const Color c = i % 2 ? kSeatB : kSeatA;
        if (i <= 1) {
            AppendFace(structure, front - along * halfWidth + up * below, across, up * (top - below), -out,
                       c);
        }
        if (i == 0) AppendFace(structure, front - along * halfWidth + up * top, across, deep, up, c);
        AppendFace(structure, front + along * halfWidth, deep, up * top, along, c);
        AppendFace(structure, front - along * halfWidth + deep, -deep, up * top, -along, c);
    }
    // The back wall, higher than the last tier; its back faces away from the pitch.
    const float lastTop = kFrontWall + static_cast<float>(tiers - 1) * kTierRise;
    const float wallTop = lastTop + kTierRise + 3.0f;
    const Vector3 wall = origin + out * (kTierDepth * static_cast<float>(tiers)) - along * halfWidth;
    AppendFace(structure, wall + up * lastTop, across, up * (wallTop - lastTop), -out, kConcrete);
    AppendFace(structure, wall + up * wallTop, across, out, up, kConcrete);
    AppendFace(structure, wall + across, out, up * wallTop, along, kConcrete);
    AppendFace(structure, wall + out, -out, up * wallTop, -along, kConcrete);

    GameObject& stand = world.CreateObject(name, &root.transform());
    std::vector<std::shared_ptr<Mesh>> crowd(static_cast<size_t>(sections));
    for (auto& m : crowd) m = std::make_shared<Mesh>();
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int> section(0, sections - 1);
    constexpr float kLength = 16.0f;  // metres of a row that hop together
    const int lengths = std::max(1, static_cast<int>(std::round(2.0f * halfWidth / kLength)));
    const float length = 2.0f * halfWidth / static_cast<float>(lengths);
    for (int i = 0; i < tiers; ++i) {
        const float floorY = kFrontWall + static_cast<float>(i) * kTierRise;
        const Vector3 row = origin + out * (kTierDepth * static_cast<float>(i) + 0.55f);
        for (int k = 0; k < lengths; ++k) {
            const float a = -halfWidth + (static_cast<float>(k) + 0.5f) * length;
            const float u0 = unit(rng);
            const Vector3 centre = row + along * a + Vector3(0.0f, floorY + kRowHeight * 0.5f, 0.0f);
            PushQuad(*crowd[static_cast<size_t>(section(rng))], centre, along, up, length * 0.5f,
                     kRowHeight * 0.5f, Color(1.0f), Vector4(u0, 0.0f, u0 + length / kCrowdSpan, 1.0f));
        }
    }
    std::uniform_real_distribution<float> phase(0.0f, 6.2832f), speed(4.5f, 7.5f);
    for (int k = 0; k < sections; ++k) {
        auto& m = crowd[static_cast<size_t>(k)];
        m->name = std::string(name) + "Crowd" + std::to_string(k);
        m->RecalculateBounds();
        GameObject& part = Part(world, "Crowd", stand, m, crowdLook);
        // Before the stands' structure, so the tiers it hides are never shaded.
        part.GetComponent<MeshRenderer>()->sortingOrder = -1;
        motion.sections.push_back({&part, 0.0f, phase(rng), speed(rng)});
    }
}

// Four sponsor designs side by side in one texture, bright as an LED board.
TextureRef BoardArt() {
    constexpr int kW = 128, kH = 32;
    return Texture::Generate("AdBoards", kW * 4, kH, [](int x, int y) {
        const int d = x / kW, u = x % kW;
        const float fy = static_cast<float>(y) / kH;
        switch (d) {
            case 0: {  // chevrons on red
                const bool chevron = ((u + std::abs(y - kH / 2)) / 8) % 3 == 0;
                return chevron ? Color(1.0f, 1.0f, 1.0f, 1.0f) : Color(0.85f, 0.1f, 0.12f, 1.0f);
            }
            case 1: {  // a ball and a wordmark on blue
                const float dx = static_cast<float>(u - 18), dy = static_cast<float>(y - kH / 2);
                if (dx * dx + dy * dy < 121.0f) return Color(1.0f, 0.85f, 0.15f, 1.0f);
                const bool letter = u > 36 && u < 120 && fy > 0.3f && fy < 0.7f && (u / 6) % 3 != 2;
                return letter ? Color(1.0f, 1.0f, 1.0f, 1.0f) : Color(0.08f, 0.14f, 0.42f, 1.0f);
            }
            case 2: {  // diagonal stripes on green
                return ((u + y) / 10) % 2 ? Color(0.1f, 0.6f, 0.3f, 1.0f) : Color(0.9f, 1.0f, 0.9f, 1.0f);
            }
            default: {  // a black wordmark on yellow
                const bool letter = u > 10 && u < 118 && fy > 0.25f && fy < 0.75f && (u / 8) % 4 != 3;
                return letter ? Color(0.08f, 0.08f, 0.1f, 1.0f) : Color(1.0f, 0.85f, 0.1f, 1.0f);
            }
        }
    });
}

void BuildBoards(World& world, GameObject& root) {
    auto boards = std::make_shared<Mesh>();
    boards->name = "AdBoards";
    const Vector3 up(0.0f, 1.0f, 0.0f);
    const float h = 0.45f;
    auto design = [](int i) {
        const float u0 = static_cast<float>(i % 4) * 0.25f;
        return Vector4(u0, 0.0f, u0 + 0.25f, 1.0f);
    };
    // Behind the goal line at the far end, then along both touchlines.
    int n = 0;
    for (float x = -72.0f; x < 72.0f; x += 12.0f, ++n) {
        PushQuad(*boards, Vector3(x + 6.0f, h, 53.5f), Vector3(1.0f, 0.0f, 0.0f), up, 5.9f, h, Color(1.0f),
                 design(n));
    }
    for (float side : {-1.0f, 1.0f}) {
        for (float z = 14.0f; z < 52.0f; z += 9.5f, ++n) {
            PushQuad(*boards, Vector3(side * 37.0f, h, z + 4.75f), Vector3(0.0f, 0.0f, side), up, 4.7f, h,
                     Color(1.0f), design(n));
        }
    }
    boards->RecalculateBounds();
    Material mat(Color(1.0f), ShaderKind::Unlit);
    mat.texture = BoardArt();
    mat.doubleSided = true;
    Part(world, "AdBoards", root, boards, mat);
}

// A soft round glow, brightest in the middle.
TextureRef GlowArt() {
    return Texture::Generate("FloodlightGlow", 64, 64, [](int x, int y) {
        const float dx = (static_cast<float>(x) - 31.5f) / 32.0f,
                    dy = (static_cast<float>(y) - 31.5f) / 32.0f;
        const float r = std::sqrt(dx * dx + dy * dy);
        const float a = std::clamp(1.0f - r, 0.0f, 1.0f);
        return Color(1.0f, 0.97f, 0.85f, a * a);
    });
}

void BuildFloodlights(World& world, GameObject& root, Mesh& towers) {
    auto lamps = std::make_shared<Mesh>();
    lamps->name = "FloodlightLamps";
    auto glow = std::make_shared<Mesh>();
    glow->name = "FloodlightGlow";
    const Vector3 up(0.0f, 1.0f, 0.0f), right(1.0f, 0.0f, 0.0f);
    constexpr float kTop = 32.0f, kZ = 84.0f;
    for (float x : {-56.0f, 56.0f}) {
        AppendBox(towers, Vector3(x, kTop * 0.5f, kZ), Vector3(0.9f, kTop, 0.9f), kConcrete);
        AppendBox(towers, Vector3(x, kTop + 1.6f, kZ), Vector3(8.0f, 3.6f, 0.6f), kRoof);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 5; ++c) {
                PushQuad(*lamps,
                         Vector3(x - 3.0f + 1.5f * static_cast<float>(c),
                                 kTop + 0.5f + 1.1f * static_cast<float>(r), kZ - 0.35f),
                         right, up, 0.6f, 0.45f, Color(1.0f, 0.98f, 0.88f, 1.0f));
            }
        }
        PushQuad(*glow, Vector3(x, kTop + 1.6f, kZ - 0.6f), right, up, 7.0f, 7.0f, Color(1.0f));
    }
    lamps->RecalculateBounds();
    glow->RecalculateBounds();
    Part(world, "Lamps", root, lamps, Material(Color(1.0f), ShaderKind::Unlit));
    Material halo(Color(1.0f, 1.0f, 1.0f, 0.55f), ShaderKind::Additive);
    halo.texture = GlowArt();
    Part(world, "Glow", root, glow, halo);
}

}  // namespace

void BuildStadium(World& world) {
    GameObject& root = world.CreateObject("Stadium");
    std::mt19937 rng(kLookSeed);

    // Everything that stands still and takes the light, in one mesh: the ground round the pitch
    // (a hair below the grass), the tiers, the roof and the floodlight towers.
    auto structure = std::make_shared<Mesh>();
    structure->name = "StadiumStructure";
    // The ground is a frame round the pitch, not a sheet under it: under the grass it would be
    // shaded for nothing on every pixel of the pitch.
    {
        const Vector3 x(1.0f, 0.0f, 0.0f), z(0.0f, 0.0f, 1.0f), up(0.0f, 1.0f, 0.0f);
        const float y = -0.02f, halfW = kPitchHalfWidth;
        auto ground = [&](float x0, float x1, float z0, float z1) {
            AppendFace(*structure, Vector3(x0, y, z0), x * (x1 - x0), z * (z1 - z0), up, kApron);
        };
        ground(-kApronHalfWidth, kApronHalfWidth, kPitchFar, kApronFar);  // beyond the far end
        ground(-kApronHalfWidth, -halfW, kApronNear, kPitchFar);          // along the touchlines
        ground(halfW, kApronHalfWidth, kApronNear, kPitchFar);
        ground(-halfW, halfW, kApronNear, kPitchNear);  // behind the goal
    }

    Material crowdLook(Color(1.0f));
    crowdLook.texture = CrowdArt(rng);
    crowdLook.doubleSided = true;
    auto& motion = root.AddComponent<CrowdMotion>();
    BuildStand(world, root, *structure, crowdLook, motion, rng, "BackStand",
               Vector3(0.0f, 0.0f, kBackStandFront), Vector3(0.0f, 0.0f, 1.0f), Vector3(1.0f, 0.0f, 0.0f),
               kBackHalfWidth, kBackTiers, kBackSections);
    const float sideHalf = (kBackStandFront - kSideFrom) * 0.5f;
    for (float side : {-1.0f, 1.0f}) {
        BuildStand(world, root, *structure, crowdLook, motion, rng, side < 0.0f ? "LeftStand" : "RightStand",
                   Vector3(side * kSideStandFront, 0.0f, kSideFrom + sideHalf), Vector3(side, 0.0f, 0.0f),
                   Vector3(0.0f, 0.0f, -side), sideHalf, kSideTiers, kSideSections);
    }
    // A roof over the back stand, its front edge high above the last rows.
    {
        const size_t before = structure->vertices.size();
        structure->Append(*Mesh::Box(Vector3(2.0f * kBackHalfWidth, 0.6f, 16.0f)),
                          glm::rotate(At(Vector3(0.0f, 18.5f, kBackStandFront + 13.0f)), glm::radians(-8.0f),
                                      Vector3(1.0f, 0.0f, 0.0f)));
        structure->colors.resize(structure->vertices.size(), kRoof);
        for (size_t i = before; i < structure->colors.size(); ++i) structure->colors[i] = kRoof;
    }
    BuildFloodlights(world, root, *structure);
    structure->RecalculateBounds();
    // After everything else opaque: most of it hides behind the crowd and the pitch.
    Part(world, "Structure", root, structure, Material(Color(1.0f)))
        .GetComponent<MeshRenderer>()
        ->sortingOrder = 1;

    BuildBoards(world, root);
}

}  // namespace sh
