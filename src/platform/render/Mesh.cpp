/*
 * Generates simple solids and flat shapes as indexed triangles, and can join meshes and rebuild
 * their bounds and normals. Round walls start as a profile that Lathe sweeps around y, while
 * boxes, quads and rings go through AddQuad; both end in AddVertex and AddTriangle, which grow the
 * same arrays. An index counts from the start of its own mesh, so code adding to a filled mesh
 * must offset by the vertices already there. Each factory computes the bounds last, once all its
 * vertices exist.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <numbers>

namespace sh {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A triangle a, b, c with its outward normal as (b - a) x (c - a): in this left-handed world that
// runs clockwise seen from the front.
void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    m.indices.insert(m.indices.end(), {a, b, c});
}

// Position, normal and uv are pushed together so that one index reads all three arrays, and that
// index is returned. No vertex colour is added.
uint32_t AddVertex(Mesh& m, const Vector3& p, const Vector3& n, const Vector2& uv) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uv.push_back(uv);
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

// Quad corners in order around the outward normal n by the right-hand rule.
void AddQuad(Mesh& m, const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
             const Vector3& n) {
    uint32_t a = AddVertex(m, p0, n, {0, 0});
    uint32_t b = AddVertex(m, p1, n, {1, 0});
    uint32_t c = AddVertex(m, p2, n, {1, 1});
    uint32_t d = AddVertex(m, p3, n, {0, 1});
    // The split runs along the diagonal from p0 to p2; both triangles keep the corner order, so
    // they face the same way.
    AddTriangle(m, a, b, c);
    AddTriangle(m, a, c, d);
}

// A lathe around y: rings of (radius, y) profile points, with normals given per ring.
void Lathe(Mesh& m, const std::vector<Vector2>& profile, const std::vector<Vector2>& profileNormals,
           int segments) {
    // Taken before anything is added, so the indices below hold even when the mesh already has
    // vertices.
    uint32_t base = static_cast<uint32_t>(m.vertices.size());
    int rings = static_cast<int>(profile.size());
    // Every ring goes round through the same angles: their sines and cosines once.
    std::vector<Vector2> around(static_cast<size_t>(segments) + 1);
    // There is one column more than there are segments: the last lies where the first does but
    // carries u = 1 instead of 0, so a texture does not run backwards across the seam.
    for (int s = 0; s <= segments; ++s) {
        const float phi = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * kPi;
        around[static_cast<size_t>(s)] = Vector2(std::cos(phi), std::sin(phi));
    }
    const size_t total = m.vertices.size() + static_cast<size_t>(rings) * around.size();
    m.vertices.reserve(total);
    m.normals.reserve(total);
    m.uv.reserve(total);
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / static_cast<float>(segments);
            const float cx = around[static_cast<size_t>(s)].x, sz = around[static_cast<size_t>(s)].y;
            Vector3 p(profile[r].x * cx, profile[r].y, profile[r].x * sz);
            Vector3 n(profileNormals[r].x * cx, profileNormals[r].y, profileNormals[r].x * sz);
            float len = glm::length(n);
            // A normal of zero length cannot be normalised, so it becomes straight up instead of
            // dividing by zero; a single ring likewise gets v = 0.
            AddVertex(m, p, len > 0 ? n / len : Vector3(0, 1, 0),
                      {u, rings > 1 ? static_cast<float>(r) / static_cast<float>(rings - 1) : 0.0f});
        }
    }
    uint32_t stride = static_cast<uint32_t>(segments + 1);
    // For an empty profile rings - 1 is -1, which as a size_t would ask for a huge reserve.
    if (rings > 1)
        m.indices.reserve(m.indices.size() +
                          static_cast<size_t>(rings - 1) * static_cast<size_t>(segments) * 6);
    for (int r = 0; r + 1 < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // With base 0 and 4 segments the stride is 5, so r = 1, s = 2 gives a = 7, b = 8, c =
            // 13 and d = 12: a and b on this ring, d and c at the same angles on the next.
            uint32_t a = base + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(s);
            uint32_t b = a + 1, c = a + stride + 1, d = a + stride;
            // Going up the profile and around by +phi: (b - a) x (d - a) points inwards, so reverse.
            AddTriangle(m, a, d, c);
            AddTriangle(m, a, c, b);
        }
    }
}

// Closes an end with a fan around a centre vertex. The rim is made anew instead of shared with the
// wall, because here the normals point along y and the uvs trace a circle within the texture.
void Cap(Mesh& m, float radius, float y, bool up, int segments) {
    Vector3 n(0, up ? 1.0f : -1.0f, 0);
    uint32_t centre = AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(m.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        float phi = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * kPi;
        AddVertex(m, {radius * std::cos(phi), y, radius * std::sin(phi)}, n,
                  {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
    }
    for (int s = 0; s < segments; ++s) {
        uint32_t a = first + static_cast<uint32_t>(s), b = a + 1;
        // Around +phi the right-hand normal of (centre, b, a) is +y.
        if (up) {
            AddTriangle(m, centre, b, a);
        } else {
            AddTriangle(m, centre, a, b);
        }
    }
}

}  // namespace

Mesh::~Mesh() {
    // A zero handle or an unset callback is skipped; otherwise the callback receives the handle
    // while the mesh is being destroyed.
    if (gpuHandle != 0 && onRelease) onRelease(gpuHandle);
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    // Starting from a real vertex instead of zero keeps the origin out of the box when the mesh
    // lies away from it.
    bounds.min = bounds.max = vertices.front();
    for (const Vector3& v : vertices) {
        bounds.min = glm::min(bounds.min, v);
        bounds.max = glm::max(bounds.max, v);
    }
}

// Sums the normals of the triangles around each vertex, then normalises. The cross product is as
// long as twice the triangle's area, so areas of 3 and 1 weigh three to one. Only triangles
// sharing an index are averaged: vertices doubled at a seam or hard edge keep separate normals.
// Every index must lie within the vertices.
void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3(0.0f));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vector3& a = vertices[indices[i]];
        const Vector3& b = vertices[indices[i + 1]];
        const Vector3& c = vertices[indices[i + 2]];
        // Clockwise fronts: the outward normal is (b - a) x (c - a).
        Vector3 n = glm::cross(b - a, c - a);
        for (size_t k = 0; k < 3; ++k) normals[indices[i + k]] += n;
    }
    for (Vector3& n : normals) {
        float len = glm::length(n);
        // A vertex that no triangle uses, or whose normals cancel out, has a zero sum and gets the
        // up direction.
        n = len > 0 ? n / len : Vector3(0, 1, 0);
    }
}

void Mesh::Append(const Mesh& other, const glm::mat4& transform) {
    uint32_t base = static_cast<uint32_t>(vertices.size());
    // The inverse transpose keeps normals at right angles to the surface under uneven scale:
    // stretching x by 2 turns (1, 1, 0) into (0.5, 1, 0) before normalising.
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    bool hadColors = !colors.empty() || !other.colors.empty();
    // Once either mesh has colours every vertex needs one, so those already here are filled up
    // with white before the new ones follow.
    if (hadColors) colors.resize(vertices.size(), Color(1.0f));
    for (size_t i = 0; i < other.vertices.size(); ++i) {
        vertices.push_back(Vector3(transform * Vector4(other.vertices[i], 1.0f)));
        // Attributes the other mesh lacks get defaults, so the arrays still grow in step with the
        // vertices.
        Vector3 n = i < other.normals.size() ? normalMatrix * other.normals[i] : Vector3(0, 1, 0);
        float len = glm::length(n);
        normals.push_back(len > 0 ? n / len : n);
        uv.push_back(i < other.uv.size() ? other.uv[i] : Vector2(0.0f));
        if (hadColors) colors.push_back(i < other.colors.size() ? other.colors[i] : Color(1.0f));
    }
    // A mirroring transform turns the triangles inside out; keep their fronts outside.
    bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        uint32_t a = base + other.indices[i], b = base + other.indices[i + 1],
                 c = base + other.indices[i + 2];
        // Swapping two corners reverses the winding; a scale of (-1, 1, 1), with determinant -1,
        // needs this.
        if (mirrored) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    RecalculateBounds();
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments) {
    segments = std::max(segments, 4);
    auto m = std::make_shared<Mesh>();
    m->name = "Sphere";
    // Rings run from pole to pole: 8 segments give 5 rings, at -90, -45, 0, 45 and 90 degrees.
    int rings = segments / 2 + 1;
    std::vector<Vector2> profile, normals;
    for (int r = 0; r < rings; ++r) {
        float theta = -kPi * 0.5f + kPi * static_cast<float>(r) / static_cast<float>(rings - 1);
        profile.emplace_back(radius * std::cos(theta), radius * std::sin(theta));
        normals.emplace_back(std::cos(theta), std::sin(theta));
    }
    Lathe(*m, profile, normals, segments);
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::Box(const Vector3& size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Box";
    // The faces share no vertices: there are 24, so each corner of the box has three normals and
    // the edges stay hard.
    Vector3 h = size * 0.5f;
    // Each face: corners counter-clockwise around its outward normal.
    AddQuad(*m, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z}, {0, 0, -1});
    AddQuad(*m, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}, {0, 0, 1});
    AddQuad(*m, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z}, {-1, 0, 0});
    AddQuad(*m, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}, {1, 0, 0});
    AddQuad(*m, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {0, 1, 0});
    AddQuad(*m, {-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {0, -1, 0});
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    auto m = std::make_shared<Mesh>();
    m->name = "Cylinder";
    float h = height * 0.5f;
    // Both rings have level normals, so the wall shades as round, and the caps' separate rims keep
    // the edges sharp.
    Lathe(*m, {{radius, -h}, {radius, h}}, {{1, 0}, {1, 0}}, segments);
    Cap(*m, radius, h, true, segments);
    Cap(*m, radius, -h, false, segments);
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments) {
    segments = std::max(segments, 4);
    auto m = std::make_shared<Mesh>();
    m->name = "Capsule";
    // The height includes the rounded ends: height 2 with radius 0.5 leaves body at 0.5, so the
    // tips reach -1 and 1. Below twice the radius, body stays 0 and the result is a full sphere,
    // taller than the height given.
    float body = std::max(height * 0.5f - radius, 0.0f);
    int half = std::max(segments / 4, 2);
    std::vector<Vector2> profile, normals;
    for (int r = 0; r <= half; ++r) {  // bottom hemisphere, from the pole up to the equator
        float theta = -kPi * 0.5f + kPi * 0.5f * static_cast<float>(r) / static_cast<float>(half);
        profile.emplace_back(radius * std::cos(theta), -body + radius * std::sin(theta));
        normals.emplace_back(std::cos(theta), std::sin(theta));
    }
    // The equator is stored a second time at +body; the band between the two equator rings is the
    // straight wall, which has no area when body is 0.
    for (int r = 0; r <= half; ++r) {  // top hemisphere, from the equator to the pole
        float theta = kPi * 0.5f * static_cast<float>(r) / static_cast<float>(half);
        profile.emplace_back(radius * std::cos(theta), body + radius * std::sin(theta));
        normals.emplace_back(std::cos(theta), std::sin(theta));
    }
    Lathe(*m, profile, normals, segments);
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::Plane(const Vector2& size, int subdivisions) {
    subdivisions = std::max(subdivisions, 1);
    auto m = std::make_shared<Mesh>();
    m->name = "Plane";
    // Two subdivisions give 3 vertices a side, so 9 vertices and 8 triangles.
    uint32_t stride = static_cast<uint32_t>(subdivisions + 1);
    for (int j = 0; j <= subdivisions; ++j) {
        for (int i = 0; i <= subdivisions; ++i) {
            float u = static_cast<float>(i) / static_cast<float>(subdivisions);
            float v = static_cast<float>(j) / static_cast<float>(subdivisions);
            AddVertex(*m, {(u - 0.5f) * size.x, 0.0f, (v - 0.5f) * size.y}, {0, 1, 0}, {u, v});
        }
    }
    for (uint32_t j = 0; j < static_cast<uint32_t>(subdivisions); ++j) {
        for (uint32_t i = 0; i < static_cast<uint32_t>(subdivisions); ++i) {
            uint32_t a = j * stride + i, b = a + 1, c = a + stride + 1, d = a + stride;
            // x then z: (b - a) x (d - a) is -y, so these are given the other way round.
            AddTriangle(*m, a, d, c);
            AddTriangle(*m, a, c, b);
        }
    }
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::Quad(const Vector2& size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Quad";
    Vector2 h = size * 0.5f;
    // Going up at -x, then across and down at +x, makes the front face -z.
    AddQuad(*m, {-h.x, -h.y, 0}, {-h.x, h.y, 0}, {h.x, h.y, 0}, {h.x, -h.y, 0}, {0, 0, -1});
    // AddQuad numbers its uvs around the corners; a quad's texture must stand upright.
    m->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::Ring(float innerRadius, float outerRadius, int segments) {
    segments = std::max(segments, 3);
    auto m = std::make_shared<Mesh>();
    m->name = "Ring";
    auto at = [&](float r, int s) {
        const float a = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * kPi;
        return Vector3(r * std::cos(a), r * std::sin(a), 0.0f);
    };
    for (int s = 0; s < segments; ++s) {
        // Each segment is a separate quad, so AddQuad's uvs lay the whole texture on every one,
        // with u along the arc and v outwards.
        AddQuad(*m, at(innerRadius, s), at(innerRadius, s + 1), at(outerRadius, s + 1), at(outerRadius, s),
                {0, 0, -1});
    }
    m->RecalculateBounds();
    return m;
}

}  // namespace sh
