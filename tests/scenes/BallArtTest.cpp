// Both spawners shoot balls built once for the scene: every one of them looks exactly like the
// template made on its own, and one ball in play changes nothing of what the next one is made from.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "TestApp.h"
#include "ball/SoccerManagerArcade.h"
#include "ball/SoccerManagerEndless.h"
#include "feedback/BallFeedback.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/BallScene.h"

namespace sh {
namespace {

// Checked at compile time: a const LazyMesh hands out only a pointer to const, and the renderer
// stores that very type, so changing either one stops the build here.
static_assert(std::is_same_v<decltype(std::declval<const LazyMesh&>().get()), const Mesh*> &&
                  std::is_same_v<decltype(MeshRenderer::mesh), LazyMesh>,
              "a mesh shared by many balls is read-only to each of them");

class BallArtTest : public test::AppTest {
  protected:
    // Spawns the prefab at the origin and takes the first renderer found on it or its children,
    // inactive ones included. The instance stays in the world because the returned reference
    // points at the mesh its renderer holds.
    const Mesh& MeshOf(const PrefabRef& prefab) {
        GameObject* go = world().Instantiate(*prefab, Vector3(0.0f), kIdentity, nullptr);
        EXPECT_NE(go, nullptr);
        const MeshRenderer* r = go ? go->GetComponentInChildren<MeshRenderer>(true) : nullptr;
        EXPECT_NE(r, nullptr) << prefab->name;
        return *r->mesh;
    }
    // Compares contents, not addresses, and without tolerance, so two meshes built separately pass
    // only if every value matches in the same order.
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

    // A second set, built apart from the scene, serves as the reference. The sizes must match
    // before the loop, which uses one index for all three lists; a model in the wrong position
    // fails too.
    const auto alone = balls::MakeBallModels();
    ASSERT_EQ(arcade->soccers.size(), alone.size());
    ASSERT_EQ(endless->soccers.size(), alone.size());
    for (size_t i = 0; i < alone.size(); ++i) {
        const Mesh& want = MeshOf(alone[i]);
        ExpectSame(MeshOf(arcade->soccers[i]), want, "arcade " + alone[i]->name);
        ExpectSame(MeshOf(endless->soccers[i]), want, "endless " + alone[i]->name);
    }
    // Each template made here is a temporary that lives until its statement ends, which covers the
    // comparison.
    ExpectSame(MeshOf(arcade->soccerStatic), MeshOf(balls::MakeStaticBall()), "static");
    ExpectSame(MeshOf(endless->soccerStatic), MeshOf(balls::MakeStaticBall()), "static");
    ExpectSame(MeshOf(arcade->soccerShoe), MeshOf(balls::MakeShoe()), "shoe");
    ExpectSame(MeshOf(arcade->soccerLife), MeshOf(balls::MakeLifeBall()), "life");

    // Every ball sets off the same three effects.
    GameObject* ball = world().Instantiate(*arcade->soccers[3], Vector3(0.0f), kIdentity, nullptr);
    const BallFeedback* fb = ball->GetComponentInChildren<BallFeedback>(true);
    ASSERT_NE(fb, nullptr);
    // Stops the test if an effect is unset, since the names below are read through these
    // references.
    ASSERT_TRUE(fb->catchEffect && fb->blockEffect && fb->goalEffect);
    EXPECT_EQ(fb->catchEffect->name, "CatchRing");
    EXPECT_EQ(fb->blockEffect->name, "BlockSpark");
    EXPECT_EQ(fb->goalEffect->name, "GoalRipple");
}

}  // namespace
}  // namespace sh
