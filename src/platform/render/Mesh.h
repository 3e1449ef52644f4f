#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace sh {

struct Bounds {
    Vector3 min{0.0f};
    Vector3 max{0.0f};
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 size() const { return max - min; }
};

// Shared mesh data. Triangles wind clockwise seen from their front (their normal points at the
// viewer), the usual game-engine convention for a left-handed world with y up and z forward.
struct Mesh {
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;    // v = 0 at the bottom of a texture
    std::vector<Color> colors;  // optional; white when empty
    std::vector<uint32_t> indices;
    Bounds bounds;

    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    void RecalculateBounds();
    void RecalculateNormals();  // flat per vertex, from the triangles that share it
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    // Appends another mesh moved by `offset` (used to build art out of primitives).
    void Append(const Mesh& other, const glm::mat4& transform = glm::mat4(1.0f));

    // Primitives centred on the origin.
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24);
    static std::shared_ptr<Mesh> Box(const Vector3& size = Vector3(1.0f));
    // Axis along y.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24);
    // In the x-z plane, facing +y.
    static std::shared_ptr<Mesh> Plane(const Vector2& size = Vector2(10.0f), int subdivisions = 1);
    // In the x-y plane, facing -z (towards a camera that looks along +z).
    static std::shared_ptr<Mesh> Quad(const Vector2& size = Vector2(1.0f));
    // A flat ring between two radii, in the x-y plane facing -z like Quad.
    static std::shared_ptr<Mesh> Ring(float innerRadius, float outerRadius, int segments = 32);

    mutable uint32_t gpuHandle = 0;
    static inline void (*onRelease)(uint32_t handle) = nullptr;
};

using MeshRef = std::shared_ptr<const Mesh>;

}  // namespace sh
