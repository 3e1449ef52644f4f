// Both spawners shoot balls built once for the scene: every one of them looks exactly like the
// template made on its own, and one ball in play changes nothing of what the next one is made from.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include <cmath>
#include <glm/gtx/string_cast.hpp>
#include <vector>
#include "TestApp.h"
#include "ball/SoccerManagerArcade.h"
#include "ball/SoccerManagerEndless.h"
#include "feedback/BallFeedback.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "scenes/BallPatterns.h"
#include "scenes/BallScene.h"

namespace sh {
namespace {

static_assert(std::is_same_v<decltype(std::declval<const LazyMesh&>().get()), const Mesh*> &&
                  std::is_same_v<decltype(MeshRenderer::mesh), LazyMesh>,
              "a mesh shared by many balls is read-only to each of them");

class BallArtTest : public test::AppTest {
  protected:
    const Mesh& MeshOf(const PrefabRef& prefab) {
        GameObject* go = world().Instantiate(*prefab, Vector3(0.0f), kIdentity, nullptr);
        EXPECT_NE(go, nullptr);
        const MeshRenderer* r = go ? go->GetComponentInChildren<MeshRenderer>(true) : nullptr;
        EXPECT_NE(r, nullptr) << prefab->name;
        return *r->mesh;
    }
    static void ExpectSame(const Mesh& a, const Mesh& b, const std::string& what) {
        EXPECT_EQ(a.name, b.name) << what;
        EXPECT_EQ(a.vertices, b.vertices) << what;
        EXPECT_EQ(a.normals, b.normals) << what;
        EXPECT_EQ(a.colors, b.colors) << what;
        EXPECT_EQ(a.indices, b.indices) << what;
    }
};

TEST_F(BallArtTest, BothSpawnersShootBallsLikeTheTemplatesMadeAlone) {
    GameSceneRefs refs;
    world().BeginBuild();
    BuildBallSpawners(world(), refs);
    world().EndBuild();
    auto* arcade = static_cast<SoccerManagerArcade*>(refs.arcadeSpawner.get());
    auto* endless = static_cast<SoccerManagerEndless*>(refs.endlessSpawner.get());
    ASSERT_NE(arcade, nullptr);
    ASSERT_NE(endless, nullptr);

    const auto alone = balls::MakeBallModels();
    ASSERT_EQ(arcade->soccers.size(), alone.size());
    ASSERT_EQ(endless->soccers.size(), alone.size());
    for (size_t i = 0; i < alone.size(); ++i) {
        const Mesh& want = MeshOf(alone[i]);
        ExpectSame(MeshOf(arcade->soccers[i]), want, "arcade " + alone[i]->name);
        ExpectSame(MeshOf(endless->soccers[i]), want, "endless " + alone[i]->name);
    }
    ExpectSame(MeshOf(arcade->soccerStatic), MeshOf(balls::MakeStaticBall()), "static");
    ExpectSame(MeshOf(endless->soccerStatic), MeshOf(balls::MakeStaticBall()), "static");
    ExpectSame(MeshOf(arcade->soccerShoe), MeshOf(balls::MakeShoe()), "shoe");
    ExpectSame(MeshOf(arcade->soccerLife), MeshOf(balls::MakeLifeBall()), "life");

    // Every ball sets off the same three effects.
    GameObject* ball = world().Instantiate(*arcade->soccers[3], Vector3(0.0f), kIdentity, nullptr);
    const BallFeedback* fb = ball->GetComponentInChildren<BallFeedback>(true);
    ASSERT_NE(fb, nullptr);
    ASSERT_TRUE(fb->catchEffect && fb->blockEffect && fb->goalEffect);
    EXPECT_EQ(fb->catchEffect->name, "CatchRing");
    EXPECT_EQ(fb->blockEffect->name, "BlockSpark");
    EXPECT_EQ(fb->goalEffect->name, "GoalRipple");
}

// A classic ball: a pentagon on each of the twelve icosahedron corners, a hexagon on each of its
// twenty faces, and seams where they meet.
TEST(BallPatternTest, ClassicBallHasItsPentagonsHexagonsAndSeams) {
    const Color white(1.0f), black(0.0f, 0.0f, 0.0f, 1.0f);
    auto at = [&](const Vector3& d) {
        return ballpatterns::At("pentagons", glm::normalize(d), white, black);
    };
    const float p = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<Vector3> pentagons, hexagons;
    for (float a : {-1.0f, 1.0f})
        for (float b : {-p, p}) {
            pentagons.insert(pentagons.end(), {{0.0f, a, b}, {a, b, 0.0f}, {b, 0.0f, a}});
            // The face centres: each the sum of a face's three corners.
            hexagons.insert(hexagons.end(), {{0.0f, b, a / p}, {a / p, 0.0f, b}, {b, a / p, 0.0f}});
        }
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f})
            for (float z : {-1.0f, 1.0f}) hexagons.emplace_back(x, y, z);
    for (const Vector3& c : pentagons) EXPECT_EQ(at(c), black) << glm::to_string(c);
    for (const Vector3& c : hexagons) EXPECT_EQ(at(c), white) << glm::to_string(c);
    // Walking from a pentagon's centre to a neighbouring hexagon's crosses one seam, neither colour.
    const Vector3 from = glm::normalize(pentagons[0]);
    Vector3 to = glm::normalize(hexagons[0]);
    for (const Vector3& h : hexagons)
        if (glm::dot(glm::normalize(h), from) > glm::dot(to, from)) to = glm::normalize(h);
    int lastBlack = -1, firstWhite = -1, seam = 0;
    for (int i = 0; i <= 400; ++i) {
        const Color c = at(glm::mix(from, to, static_cast<float>(i) / 400.0f));
        if (c == black)
            lastBlack = i;
        else if (c == white)
            firstWhite = firstWhite < 0 ? i : firstWhite;
        else
            ++seam;
    }
    // Black, then only the seam, then white to the end.
    EXPECT_GT(seam, 0);
    EXPECT_LT(lastBlack, firstWhite);
    EXPECT_EQ(seam, firstWhite - lastBlack - 1);
}

// The painted texture lies on the sphere's uvs as the pattern lies on the sphere: every vertex of the
// ball's mesh reads from the texture the colour the pattern has in its direction.
TEST(BallPatternTest, TheTextureWrapsTheSphereTheWayItsUvsRun) {
    const Color a(0.9f, 0.2f, 0.1f, 1.0f), b(0.1f, 0.3f, 0.9f, 1.0f);
    const auto tex = ballpatterns::MakeTexture("panels", "panels", a, b);
    const auto sphere = Mesh::Sphere(1.0f, 48);
    int checked = 0, wrong = 0;
    for (size_t i = 0; i < sphere->vertices.size(); ++i) {
        const Vector3 n = glm::normalize(sphere->vertices[i]);
        if (std::abs(n.y) > 0.95f) continue;  // the poles squeeze a whole row into a point
        const Vector2 uv = sphere->uv[i];
        const int x = std::min(static_cast<int>(uv.x * static_cast<float>(tex->width)), tex->width - 1);
        const int y =
            std::min(static_cast<int>((1.0f - uv.y) * static_cast<float>(tex->height)), tex->height - 1);
        const Color want = ballpatterns::At("panels", n, a, b);
        const Color got = tex->GetPixel(x, y);
        ++checked;
        wrong += glm::length(Vector3(got) - Vector3(want)) > 0.1f;
    }
    ASSERT_GT(checked, 800);
    EXPECT_LT(wrong, checked / 10);  // only texels on a seam or a panel's edge may differ
}

}  // namespace
}  // namespace sh
