#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "KeeperFixture.h"
#include "TestApp.h"
#include "keeper/AutoAdjust.h"
#include "keeper/GlovesMove.h"
#include "keeper/GlovesRotate.h"
#include "keeper/TouchManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Screen.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace sh::test {
namespace {

constexpr float kEps = 1e-3f;

// Every test begins with a fresh 1920 by 1080 scene in NotStart, so a test that wants movement
// enters a playing state first. Drag leaves the button down: the finger stays until a test lifts
// it.
class GlovesTest : public KeeperTest {
  protected:
    void SetUp() override { BuildScene(); }

    // Holds the finger at a screen point long enough for a physics step to follow the digest.
    void Drag(float x, float y) {
        Hold(x, y);
        Frames(3);
    }
};

TEST_F(GlovesTest, FollowTheFingerClampedToTheGoalMouth) {
    GameManager::EnterGameState(GameState::Playing);
    struct Case {
        const char* where;
        Vector2 screen;
        Vector2 gloves;
    };
    // At 1080 pixels height a world unit is 1080 / 2.7 = 400 pixels, and the screen centre is (0,
    // 1.35). So 1160 gives (1160 - 960) / 400 = 0.5. The right edge would give 2.4 and is held at
    // 2.16 - 0.55 = 1.61; the heights 2.7 and 0.25 are held at 2.35 and 0.3.
    const Case cases[] = {
        {"centre", {960, 540}, {0.0f, 1.35f}},
        {"above the centre", {960, 740}, {0.0f, 1.35f + 200.0f / 400.0f}},
        {"top edge", {960, 1080}, {0.0f, 2.35f}},
        {"bottom edge", {960, 0}, {0.0f, 0.3f}},
        {"right edge", {1920, 540}, {1.61f, 1.35f}},
        {"left edge, low", {0, 100}, {-1.61f, 0.3f}},
        {"a little right", {1160, 540}, {0.5f, 1.35f}},
    };
    for (const Case& c : cases) {
        Drag(c.screen.x, c.screen.y);
        const Vector3 p = GlovesPosition();
        EXPECT_NEAR(p.x, c.gloves.x, kEps) << c.where;
        EXPECT_NEAR(p.y, c.gloves.y, kEps) << c.where;
        EXPECT_NEAR(p.z, 0.0f, kEps) << c.where;
    }
}

// In the menus the gloves and their shadow are not drawn; a round's every phase draws them.
TEST_F(GlovesTest, ShownOnlyWhileARoundRuns) {
    auto drawn = [&] {
        int n = 0;
        for (const Renderer* r : refs.gloves->GetComponentsInChildren<Renderer>(true)) n += r->isVisible();
        n += GameObject::Find("GloveShadow")->GetComponent<Renderer>()->isVisible();
        return n;
    };
    const int all = static_cast<int>(refs.gloves->GetComponentsInChildren<Renderer>(true).size());
    ASSERT_GT(all, 0);
    struct Case {
        GameState state;
        bool shown;
    };
    for (const Case c :
         {Case{GameState::NotStart, false}, Case{GameState::PlayAnimation, true},
          Case{GameState::Playing, true}, Case{GameState::Pause, true}, Case{GameState::Over, false},
          Case{GameState::NotStart, false}, Case{GameState::Playing, true}}) {
        GameManager::EnterGameState(c.state);
        Frames(1);
        SCOPED_TRACE(static_cast<int>(c.state));
        EXPECT_EQ(drawn(), c.shown ? all + 1 : 0);
    }
}

TEST_F(GlovesTest, JumpInTheFirstPhysicsStepAfterTheDigestSawTheFinger) {
    // PlayAnimation counts as play here: the gloves follow the finger in it just as in Playing.
    GameManager::EnterGameState(GameState::PlayAnimation);
    const Vector3 start = GlovesPosition();
    Hold(1160, 540);
    // The frame that first sees the press digests it after its physics step: no move yet.
    app().Frame();
    EXPECT_EQ(GlovesPosition(), start);
    // The gloves move in the next frame that takes a physics step, all the way at once.
    for (int i = 0; i < 3 && GlovesPosition() == start; ++i) app().Frame();
    // The whole 0.5 is covered in a single step, with no easing on the way. The loop above allows
    // for frames that take no physics step.
    EXPECT_NEAR(GlovesPosition().x, 0.5f, kEps);
}

TEST_F(GlovesTest, StayWhereTheyWereWithoutFingerOrOutsidePlay) {
    GameManager::EnterGameState(GameState::Playing);
    Drag(1160, 740);
    const Vector3 held = GlovesPosition();

    // The release gets two frames of its own before the pointer moves; moved in the same frame,
    // the new point could still be taken for a held finger.
    Input::SetMouseButton(0, false);
    Frames(2);
    Input::MoveMouse(100, 100);
    Frames(5);
    EXPECT_EQ(GlovesPosition(), held) << "lifted";

    // The finger is really held down in these states, far from the gloves, so only the game state
    // can be what keeps them still.
    for (GameState s : {GameState::Pause, GameState::NotStart, GameState::Over}) {
        GameManager::EnterGameState(s);
        Drag(300, 900);
        Frames(5);
        EXPECT_EQ(GlovesPosition(), held) << ToString(s);
    }
    GameManager::EnterGameState(GameState::Playing);
    Drag(760, 540);
    EXPECT_NEAR(GlovesPosition().x, -0.5f, kEps) << "touching again elsewhere";
}

TEST_F(GlovesTest, TiltTowardTheirSide) {
    GameManager::EnterGameState(GameState::Playing);
    struct Case {
        float screenX;
        float tiltZ;
    };
    // The lean is x / Xmax x -45 degrees. As the gloves stop short of the post, it never reaches
    // the full 45.
    const float edge = 1.61f / 2.16f * -45.0f;  // about -33.5
    for (const Case& c :
         {Case{960, 0.0f}, Case{1920, edge}, Case{0, -edge}, Case{1160, 0.5f / 2.16f * -45.0f}}) {
        Drag(c.screenX, 540);
        float z = refs.gloves->transform().eulerAngles().z;
        // Euler angles come back from 0 to 360, so a lean of -33.5 reads as 326.5 and is folded
        // back before comparing.
        if (z > 180.0f) z -= 360.0f;
        EXPECT_NEAR(z, c.tiltZ, 0.01f) << c.screenX;
    }
}

// The lean is worked out without reading the angles back through trigonometry, to the bit the same
// rotation as the full conversion gives: the physics and every round depend on it.
TEST_F(GlovesTest, TheLeanIsToTheBitTheRotationTheFullConversionGives) {
    ASSERT_GT(AutoAdjust::Xmax, 0.0f);
    Transform& t = refs.gloves->transform();
    auto* rotate = refs.gloves->GetComponent<GlovesRotate>();
    ASSERT_NE(rotate, nullptr);
    const Quaternion starts[] = {
        kIdentity,
        Quaternion(1.0f, -0.0f, -0.0f, 0.0f),
        Quaternion(-1.0f, 0.0f, -0.0f, -0.0f),
        EulerToQuat(Vector3(0.0f, 0.0f, 21.0f)),
        EulerToQuat(Vector3(-0.0f, 0.0f, 340.0f)),
        Quaternion(0.7f, -0.0f, 0.0f, -0.7f),     // not of unit length
        EulerToQuat(Vector3(12.0f, 0.0f, 5.0f)),  // tilted some other way: the full conversion
        EulerToQuat(Vector3(0.0f, -30.0f, 0.0f)),
    };
    const float xs[] = {0.0f, -0.0f, 0.37f, -1.2f, 1e-30f, -1.61f};
    auto same = [](const Quaternion& a, const Quaternion& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (const Quaternion& start : starts) {
        for (float x : xs) {
            SCOPED_TRACE(testing::Message()
                         << start.w << " " << start.x << " " << start.y << " " << start.z << " at " << x);
            t.SetLocalRotation(start);
            test::SetLocalAxis(t, 0, x);
            // Twice: the second step starts from the first one's answer (and repeats its angles).
            for (int step = 0; step < 2; ++step) {
                const Vector3 e = QuatToEuler(t.rotation());
                const Quaternion want = EulerToQuat(Vector3(e.x, e.y, x / AutoAdjust::Xmax * -45.0f));
                rotate->FixedUpdate();
                EXPECT_TRUE(same(t.rotation(), want)) << "step " << step;
            }
        }
    }
}

TEST_F(GlovesTest, ShadowFadesWithHeightAndStaysFlatOnTheGround) {
    GameManager::EnterGameState(GameState::Playing);
    GameObject* shadow = GameObject::Find("GloveShadow");
    ASSERT_NE(shadow, nullptr);
    struct Case {
        float screenY;
        float alpha;
    };
    // Opacity falls from 0.5 at the lowest reach, 0.3, to 0.15 at the highest, 2.35. At 1.35 the
    // gloves are 1.0 below the top of a 2.05 range, which gives 0.15 + 0.488 x 0.35, about 0.32.
    for (const Case& c : {Case{0, 0.5f}, Case{1080, 0.15f}, Case{540, 0.15f + 1.0f / 2.05f * 0.35f}}) {
        Drag(1500, c.screenY);
        EXPECT_NEAR(shadow->GetComponent<Renderer>()->material().GetColor("_Color").a, c.alpha, kEps)
            << c.screenY;
        const Vector3 g = GlovesPosition();
        EXPECT_EQ(shadow->transform().position(), Vector3(g.x, 0.0f, g.z));
        // At this x of 1.35 the gloves lean by about 28 degrees, so an unturned shadow shows that
        // it does not take over their rotation.
        EXPECT_EQ(shadow->transform().rotation(), kIdentity);
    }
}

TEST_F(GlovesTest, CanBlockSwitchesTheSolidColliderOnly) {
    auto* move = refs.gloves->GetComponent<GlovesMove>();
    auto* solid = refs.gloves->GetComponent<Collider>();
    auto* holder = GameObject::FindWithTag("GoalHolder")->GetComponent<Collider>();
    move->CanBlock(false);
    EXPECT_TRUE(solid->isTrigger());
    move->CanBlock(true);
    EXPECT_FALSE(solid->isTrigger());
    EXPECT_TRUE(holder->isTrigger());
}

struct FitCase {
    int width, height;
    float xmax;
    float reach;  // the gloves' centre at either side
};

// Landscape phones and wider keep 0.55 m from the post; narrower goals keep the same share of their
// width (1.61 of 2.16), so on an upright phone the gloves still get most of the way to the posts.
const FitCase kFits[] = {
    {1920, 1080, 2.16f, 2.16f - 0.55f},
    {2400, 1080, 2.7f, 2.7f - 0.55f},
    {1024, 768, 1.62f, 1.62f * 1.61f / 2.16f},
    {900, 700, 0.45f * 2.7f * 900.0f / 700.0f, 0.45f * 2.7f * 900.0f / 700.0f * 1.61f / 2.16f},
    {720, 1280, 0.6834375f, 0.6834375f * 1.61f / 2.16f},
};

TEST_F(GlovesTest, GoalFrameFitsTheScreen) {
    for (const FitCase& c : kFits) {
        BuildScene(c.width, c.height);
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_NEAR(AutoAdjust::Xmax, c.xmax, kEps) << size;
        const float a = static_cast<float>(c.height) / 2.7f;
        EXPECT_NEAR(GameObject::Find("GoalpostL")->transform().position().x, -c.xmax, kEps) << size;
        EXPECT_NEAR(GameObject::Find("GoalpostR")->transform().position().x, c.xmax, kEps) << size;
        EXPECT_NEAR(GameObject::Find("GoalpostT")->transform().localScale().x,
                    static_cast<float>(c.width) * 0.8f / a, kEps)
            << size;
        EXPECT_NEAR(GameObject::FindWithTag("Goal")->GetComponent<BoxCollider>()->size().x, c.xmax / 2.0f,
                    kEps)
            << size;
        EXPECT_TRUE(Debug::Contains("Screen.Height = " + std::to_string(c.height))) << size;
        EXPECT_TRUE(Debug::Contains("Screen.Width = " + std::to_string(c.width))) << size;
        if (c.width == 2400) {
            EXPECT_TRUE(Debug::Contains("Scale = (4.80, 1.00, 1.00)"));
        }

        // The gloves reach as far as the posts allow, on both sides.
        GameManager::EnterGameState(GameState::Playing);
        const float mid = static_cast<float>(c.height) / 2.0f;
        Drag(static_cast<float>(c.width), mid);
        EXPECT_NEAR(GlovesPosition().x, c.reach, kEps) << size;
        Drag(0.0f, mid);
        EXPECT_NEAR(GlovesPosition().x, -c.reach, kEps) << size;
    }
}

// A window resized or switched to full screen between frames: frame and reach follow at once.
TEST_F(GlovesTest, GoalFrameRefitsOnEveryChangeOfTheScreenSize) {
    BuildScene(1280, 720);
    GameManager::EnterGameState(GameState::Playing);
    for (int i : {1, 4, 3, 0}) {  // wider, upright, nearly square, back to 16:9
        const FitCase& c = kFits[i];
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        Screen::width = c.width;
        Screen::height = c.height;
        Frames(1);
        EXPECT_NEAR(AutoAdjust::Xmax, c.xmax, kEps) << size;
        EXPECT_NEAR(GameObject::Find("GoalpostL")->transform().position().x, -c.xmax, kEps) << size;
        EXPECT_NEAR(GameObject::Find("GoalpostR")->transform().position().x, c.xmax, kEps) << size;
        EXPECT_NEAR(GameObject::Find("GoalpostT")->transform().localScale().x,
                    static_cast<float>(c.width) * 0.8f * 2.7f / static_cast<float>(c.height), kEps)
            << size;
        EXPECT_NEAR(GameObject::FindWithTag("Goal")->GetComponent<BoxCollider>()->size().x, c.xmax / 2.0f,
                    kEps)
            << size;
        Drag(static_cast<float>(c.width), static_cast<float>(c.height) / 2.0f);
        EXPECT_NEAR(GlovesPosition().x, c.reach, kEps) << size;
        Drag(0.0f, static_cast<float>(c.height) / 2.0f);
        EXPECT_NEAR(GlovesPosition().x, -c.reach, kEps) << size;
    }
}

}  // namespace
}  // namespace sh::test
