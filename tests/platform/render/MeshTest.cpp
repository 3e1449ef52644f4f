#include "platform/render/Mesh.h"

#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>

namespace sh {
namespace {

// Every triangle must face the way its vertex normals point (or the backend culls it), and normals
// must point away from the centre for closed shapes.
void ExpectOutwardFronts(const Mesh& m, bool closed) {
    ASSERT_EQ(m.indices.size() % 3, 0u);
    ASSERT_EQ(m.normals.size(), m.vertices.size());
    ASSERT_EQ(m.uv.size(), m.vertices.size());
    int checked = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const Vector3& a = m.vertices[m.indices[i]];
        const Vector3& b = m.vertices[m.indices[i + 1]];
        const Vector3& c = m.vertices[m.indices[i + 2]];
        Vector3 front = glm::cross(b - a, c - a);  // clockwise fronts in a left-handed world
        if (glm::length(front) < 1e-8f) continue;  // degenerate at a pole
        Vector3 n = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
        ASSERT_GT(glm::dot(front, n), 0.0f) << m.name << " triangle " << i / 3;
        if (closed) {
            ASSERT_GT(glm::dot(front, (a + b + c) / 3.0f - m.bounds.center()), 0.0f) << m.name;
        }
        ++checked;
    }
    EXPECT_GT(checked, 0) << m.name;
}

TEST(MeshTest, PrimitivesFaceOutwardWithTheirSizes) {
    struct Case {
        std::shared_ptr<Mesh> mesh;
        bool closed;
        Vector3 size;
    };
    const Case cases[] = {
        {Mesh::Sphere(0.11f, 16), true, Vector3(0.22f)},
        {Mesh::Box({1, 2, 3}), true, {1, 2, 3}},
        {Mesh::Cylinder(0.05f, 2.4f, 12), true, {0.1f, 2.4f, 0.1f}},
        {Mesh::Capsule(0.5f, 3.0f, 16), true, {1.0f, 3.0f, 1.0f}},
        {Mesh::Plane({10, 4}, 3), false, {10, 0, 4}},
        {Mesh::Quad({2, 1}), false, {2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesh->name);
        ExpectOutwardFronts(*c.mesh, c.closed);
        Vector3 size = c.mesh->bounds.size();
        EXPECT_NEAR(size.x, c.size.x, 1e-3f);
        EXPECT_NEAR(size.y, c.size.y, 1e-3f);
        EXPECT_NEAR(size.z, c.size.z, 1e-3f);
    }
    // The plane faces up, the quad faces a camera that looks along +z.
    EXPECT_EQ(Mesh::Plane()->normals[0], Vector3(0, 1, 0));
    EXPECT_EQ(Mesh::Quad()->normals[0], Vector3(0, 0, -1));
}

TEST(MeshTest, AppendKeepsFrontsOutsideEvenWhenMirrored) {
    Mesh m;
    m.name = "two boxes";
    auto box = Mesh::Box(Vector3(1.0f));
    m.Append(*box, glm::translate(glm::mat4(1.0f), {2, 0, 0}));
    m.Append(*box, glm::scale(glm::translate(glm::mat4(1.0f), {-2, 0, 0}), {-1, 1, 1}));
    EXPECT_EQ(m.triangleCount(), 2 * box->triangleCount());
    EXPECT_NEAR(m.bounds.size().x, 5.0f, 1e-5f);
    ExpectOutwardFronts(m, false);

    // Recomputed normals agree with the winding.
    m.RecalculateNormals();
    ExpectOutwardFronts(m, false);
}

}  // namespace
}  // namespace sh
