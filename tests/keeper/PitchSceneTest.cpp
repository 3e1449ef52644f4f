/*
 * Runs the pitch, the goal, the gloves and the main camera in a headless app and checks them by
 * what happens over a number of frames. Each test starts from a freshly built scene, then shoots
 * balls, shakes the camera or moves a follower's target, lets time pass, and compares positions,
 * tags and contacts. Shots work through a logging component on the ball, so the order of contacts
 * decides the result. Objects destroyed during a test need a frame to go, and building the scene
 * again replaces the app and the references the fixture holds.
 */
#include <string>
#include <vector>

#include "KeeperFixture.h"
#include "keeper/CameraManager.h"
#include "keeper/ConstrainSimple.h"
#include "keeper/GlovesMove.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace sh::test {
namespace {

// Slack for values that come out of projection or shake arithmetic. Positions that are assigned
// directly are compared exactly instead.
constexpr float kEps = 1e-3f;

// Remembers the tags of everything but the grass that a test ball touched, in order.
class ContactLog : public Component {
  public:
    // Trigger and collision contacts go into this one list, so a goal trigger and a solid post can
    // be compared by which was met first.
    std::vector<std::string> tags;
    void OnTriggerEnter(Collider& other) override { Note(other); }
    void OnCollisionEnter(const Collision& c) override { Note(*c.collider); }

  private:
    // The filter goes by tag, so an untagged object of whatever kind is left out. Nothing removes
    // duplicates: a second contact with the same tag adds a second entry.
    void Note(const Collider& other) {
        if (!other.gameObject().CompareTag("Untagged")) tags.push_back(other.gameObject().tag);
    }
};

class PitchSceneTest : public KeeperTest {
  protected:
    // Building also runs one frame, so a test body finds started components and a game still in
    // NotStart.
    void SetUp() override { BuildScene(); }

    // A ball like the game's (radius 0.11, mass 1, tagged "Soccer") shot from the spot at a point.
    GameObject& Shoot(const Vector3& target, int layer = 0) {
        // The target gives the direction alone: it is normalized and scaled to 20 units per
        // second, so the ball does not stop there. With gravity off it flies straight until it
        // hits something, and a case can be aimed by plain geometry.
        GameObject& ball = world().CreateObject("TestBall");
        ball.tag = "Soccer";
        ball.layer = layer;
        ball.transform().SetLocalPosition(pitch::kSpawnPoint);
        auto& body = ball.AddComponent<Rigidbody>();
        body.useGravity = false;
        ball.AddComponent<SphereCollider>().SetRadius(0.11f);
        ball.AddComponent<ContactLog>();
        body.SetVelocity(glm::normalize(target - pitch::kSpawnPoint) * 20.0f);
        return ball;
    }
};

// Headless, nothing is drawn, so no art is made for it: the stadium is left out, and the gloves'
// and the pitch's meshes wait for their first look, which makes each once.
TEST_F(PitchSceneTest, AHeadlessSceneMakesNoArtUntilItIsLookedAt) {
    // Some frames run first, so that a mesh made by ordinary updating would already show up in the
    // checks below.
    Frames(3);
    EXPECT_EQ(GameObject::Find("Stadium"), nullptr);
    const MeshRenderer* glove = refs.gloves->GetComponentInChildren<MeshRenderer>();
    const MeshRenderer* grass = GameObject::Find("Pitch")->GetComponent<MeshRenderer>();
    ASSERT_TRUE(glove && grass);
    EXPECT_FALSE(glove->mesh.made());
    EXPECT_FALSE(grass->mesh.made());
    // This get() is the first look and makes the mesh. The later get() must return the same
    // pointer, which shows that it is kept and not made again.
    const Mesh* first = glove->mesh.get();
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->triangleCount(), 0);
    EXPECT_TRUE(glove->mesh.made());
    EXPECT_EQ(glove->mesh.get(), first);
}

TEST_F(PitchSceneTest, CameraSeesTheGoalPlaneAsTheFormulasAssume) {
    ASSERT_TRUE(refs.mainCamera && refs.gloves && refs.spawnPoint);
    EXPECT_EQ(refs.mainCamera->tag, "MainCamera");
    EXPECT_EQ(refs.gloves->tag, "Gloves");
    EXPECT_EQ(refs.spawnPoint->transform().position(), pitch::kSpawnPoint);
    Camera* cam = Camera::main();
    ASSERT_EQ(cam, refs.mainCamera->GetComponent<Camera>());
    // The third screen coordinate is the distance in front of the camera, so a result at z = 0
    // puts the goal plane 2.8 units away. There the 1080 pixels of height span 2.7 units, or 400
    // pixels per unit, with the ground on the bottom edge.
    const Vector3 top = cam->ScreenToWorldPoint(Vector3(960, 1080, 2.8f));
    const Vector3 bottom = cam->ScreenToWorldPoint(Vector3(960, 0, 2.8f));
    EXPECT_NEAR(top.z, 0.0f, kEps);
    EXPECT_NEAR(top.y - bottom.y, 2.7f, kEps);
    EXPECT_NEAR(bottom.y, 0.0f, kEps);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Goalpost").size(), 3u);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Goal").size(), 1u);
    EXPECT_GE(GameObject::FindGameObjectsWithTag("Out").size(), 3u);
    EXPECT_NE(GameObject::FindWithTag("GoalHolder"), nullptr);
}

TEST_F(PitchSceneTest, FakeBallLayerTouchesTheGroundOnly) {
    EXPECT_TRUE(Physics::LayersCollide(pitch::kFakeBallLayer, pitch::kGroundLayer));
    // The list includes the fake ball's own layer, so two such balls pass through each other too.
    for (int layer : {1, pitch::kGoalLayer, pitch::kFakeBallLayer, 31}) {
        EXPECT_FALSE(Physics::LayersCollide(pitch::kFakeBallLayer, layer)) << layer;
    }
    EXPECT_TRUE(Physics::LayersCollide(pitch::kGroundLayer, pitch::kGoalLayer));
}

TEST_F(PitchSceneTest, ShotsMeetTheFrameAndTheGloves) {
    GameManager::EnterGameState(GameState::Playing);  // gloves stay at their start, centre of the goal
    struct Case {
        const char* what;
        Vector3 target;
        bool glovesSolid;
        int layer;
        std::string firstTag;  // empty: touches nothing
    };
    // Aim and expected first contact go together: at x = 0 the ball meets the GoalHolder, at x =
    // 0.28 the Gloves. The same 0.28 shot with passable gloves gets through to the Goal, and the
    // last case must not even set off the goal's trigger.
    const Case cases[] = {
        {"low into the corner", {1.3f, 0.5f, 0.0f}, true, 0, "Goal"},
        {"wide of the right post", {3.2f, 1.0f, 0.0f}, true, 0, "Out"},
        {"wide of the left post", {-3.0f, 0.4f, 0.0f}, true, 0, "Out"},
        {"over the bar", {0.8f, 3.3f, 0.0f}, true, 0, "Out"},
        {"the right post", {2.16f, 1.2f, 0.0f}, true, 0, "Goalpost"},
        {"the bar", {-1.0f, 2.47f, 0.0f}, true, 0, "Goalpost"},
        {"the gloves' centre", {0.0f, 1.0f, 0.0f}, true, 0, "GoalHolder"},
        {"the gloves' edge", {0.28f, 1.0f, 0.0f}, true, 0, "Gloves"},
        {"the gloves' edge, passable", {0.28f, 1.0f, 0.0f}, false, 0, "Goal"},
        {"the see-through ball", {0.0f, 1.0f, 0.0f}, true, pitch::kFakeBallLayer, ""},
    };
    auto* move = refs.gloves->GetComponent<GlovesMove>();
    for (const Case& c : cases) {
        // Set before each shot, so that the passable case does not carry over into the next one.
        move->CanBlock(c.glovesSolid);
        GameObject& ball = Shoot(c.target, c.layer);
        Seconds(1.0);
        const auto& tags = ball.GetComponent<ContactLog>()->tags;
        // The first contact decides the case, since a ball may touch more things afterwards. The
        // whole list goes into the failure message.
        const std::string first = tags.empty() ? "" : tags.front();
        std::string all;
        for (const auto& t : tags) all += t + " ";
        EXPECT_EQ(first, c.firstTag) << c.what << ": " << all;
        if (c.firstTag == "Gloves") {
            EXPECT_GT(ball.GetComponent<Rigidbody>()->velocity().z, 0.0f) << "bounces back toward the pitch";
        }
        // The frame after Destroy lets the old ball leave the world before the next one starts
        // from the same spot.
        world().Destroy(&ball);
        Frames(1);
    }
}

TEST_F(PitchSceneTest, BallOnTheGlovesLeavesABurstThatRemovesItself) {
    Shoot({0.28f, 1.0f, 0.0f});
    GameObject* burst = nullptr;
    // Stops at the first frame in which the burst exists, so its position is read close to the
    // moment of contact. Sixty frames, one second, bound the wait.
    for (int i = 0; i < 60 && !burst; ++i) {
        Frames(1);
        burst = GameObject::Find("GloveHitEffect");
    }
    ASSERT_NE(burst, nullptr);
    EXPECT_NEAR(burst->transform().position().z, 0.06f, 0.05f) << "at the contact, on the gloves' face";
    // The handle turns false once the object is destroyed, while the raw pointer must not be used
    // after the wait.
    Handle<GameObject> handle(burst);
    Seconds(1.2);
    EXPECT_FALSE(handle);
}

TEST_F(PitchSceneTest, CameraShakeRunsAfterItsDelayAndComesBack) {
    Transform& cam = refs.mainCamera->transform();
    const Vector3 rest = cam.position();
    CameraManager::Shake(0.03f, 0.5f, 0.08f);
    Frames(3);  // 0.05 s: still waiting
    EXPECT_EQ(cam.position(), rest);
    float largest = 0.0f;
    // These frames bring the time to 23/60, about 0.38 s, past the 0.08 s delay. The offset is
    // bounded on x and y separately, and z must not change at all.
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        const Vector3 d = cam.position() - rest;
        EXPECT_LE(std::abs(d.x), 0.03f + kEps);
        EXPECT_LE(std::abs(d.y), 0.03f + kEps);
        EXPECT_EQ(d.z, 0.0f);
        largest = std::max(largest, glm::length(d));
    }
    EXPECT_GT(largest, 0.0f);
    Seconds(1.0);
    EXPECT_EQ(cam.position(), rest);
}

TEST_F(PitchSceneTest, WearsTheSavedGloves) {
    // Exactly one child is required, so a model left beside the new one reads as "(none)" and
    // fails.
    auto modelName = [] {
        GameObject* anchor = GameObject::Find("gloveParent");
        return anchor && anchor->transform().childCount() == 1
                   ? anchor->transform().GetChild(0)->gameObject().name
                   : std::string("(none)");
    };
    EXPECT_EQ(modelName(), "GlovesBlue");
    struct Case {
        int saved;
        const char* model;
    };
    // The saved number 9 matches no model of its own here and gives the blue gloves, the same as
    // with nothing saved.
    for (const Case& c : {Case{1, "GlovesGreen"}, Case{4, "GlovesColor"}, Case{9, "GlovesBlue"}}) {
        PlayerPrefs::SetInt("Gloves", c.saved);
        BuildScene();  // the next load of the scene, on the same saved data
        EXPECT_EQ(modelName(), c.model) << c.saved;
        GameObject* model = GameObject::Find(c.model);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->transform().position(), GlovesPosition());
    }
}

TEST_F(PitchSceneTest, FollowerSnapsToATargetSetAfterCreationAndNeverTurns) {
    GameObject& target = world().CreateObject("Target");
    target.transform().SetLocalPosition(Vector3(1.0f, 2.0f, 3.0f));
    auto make = [&](bool lockY) -> GameObject& {
        GameObject& go = world().CreateObject("Follower");
        // Starts turned by 45 degrees, so that the reset of the rotation can be seen.
        go.transform().SetEulerAngles(Vector3(0.0f, 45.0f, 0.0f));
        auto& f = go.AddComponent<ConstrainSimple>();
        f.lockY = lockY;
        f.target = &target;  // after creation, as the spawners do
        return go;
    };
    GameObject& flat = make(true);
    GameObject& free = make(false);
    Frames(1);
    EXPECT_EQ(flat.transform().position(), Vector3(1.0f, 0.0f, 3.0f));
    EXPECT_EQ(free.transform().position(), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(flat.transform().rotation(), kIdentity);

    // It only moves when the target does.
    flat.transform().SetPosition(Vector3(5.0f, 5.0f, 5.0f));
    // The target has stood still, so the follower stays where it was put by hand. Once the target
    // moves, y comes out as 0 again and not as the 5 set here.
    Frames(1);
    EXPECT_EQ(flat.transform().position(), Vector3(5.0f, 5.0f, 5.0f));
    target.transform().SetLocalPosition(Vector3(-1.0f, 1.0f, 0.5f));
    Frames(1);
    EXPECT_EQ(flat.transform().position(), Vector3(-1.0f, 0.0f, 0.5f));

    // Without a target it only keeps its rotation at zero.
    world().Destroy(&target);
    flat.transform().SetEulerAngles(Vector3(10.0f, 0.0f, 0.0f));
    Frames(2);
    EXPECT_EQ(flat.transform().rotation(), kIdentity);
    EXPECT_EQ(flat.transform().position(), Vector3(-1.0f, 0.0f, 0.5f));
}

}  // namespace
}  // namespace sh::test
