/*
 * Shoots balls in the game scene and checks what the player sees of them: the effect at the end of
 * a kick, the goal's word, flash and net, the camera's shake, the trail in flight and the size of
 * the catch labels. Shoot starts a kick, RunUntilEnd plays it to its end state, and effects are
 * then looked up by object name. The cases of a loop share one scene, so each waits for its ball
 * and effects to go before the next one starts.
 */
#include <string>

#include "ball/BallFixture.h"
#include "feedback/ComboGrow.h"
#include "feedback/Display.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"

namespace sh::test {
namespace {

class BallFeedbackTest : public BallTest {
  protected:
    void SetUp() override {
        BallTest::SetUp();
        // Play is on with both modes switched off, so neither runs alongside the test's own shots.
        // The arcade object still serves as the source of the shoe prefab.
        GameManager::EnterGameState(GameState::Playing);
        arcade->SetEnabled(false);
        endless->SetEnabled(false);
        // As in the ball tests: a catching zone a full physics step deep, so a centred ball is caught.
        auto* holder = GameObject::FindWithTag("GoalHolder")->GetComponent<BoxCollider>();
        // Only the depth changes; width and height keep the scene's values. With depth 0.5 centred
        // on 0.2, the zone runs from -0.05 to 0.45 in the holder's own z.
        holder->SetSize(Vector3(holder->size().x, holder->size().y, 0.5f));
        holder->SetCenter(Vector3(holder->center().x, holder->center().y, 0.2f));
    }

    // Depth is the difference along world z, not the straight distance, so a sideways offset does
    // not count. A larger value is farther from the camera.
    float DepthFromCamera(const Vector3& p) const { return p.z - refs.mainCamera->transform().position().z; }

    // Every renderer of an effect only adds light: whatever it overlaps, the ball shows through.
    static void ExpectOnlyAddsLight(const GameObject& effect) {
        // Counted so that an effect without a single renderer fails, instead of passing because
        // neither loop had anything to check.
        int renderers = 0;
        for (const MeshRenderer* r : effect.GetComponentsInChildren<MeshRenderer>()) {
            EXPECT_EQ(r->material().shader, ShaderKind::Additive) << r->gameObject().name;
            ++renderers;
        }
        for (const ParticleSystemRenderer* r : effect.GetComponentsInChildren<ParticleSystemRenderer>()) {
            EXPECT_EQ(r->material().shader, ShaderKind::Additive) << r->gameObject().name;
            ++renderers;
        }
        EXPECT_GT(renderers, 0);
    }
};

TEST_F(BallFeedbackTest, EachEndOfAKickHasItsEffectThatRemovesItself) {
    struct Case {
        const char* what;
        Vector3 target;
        BallState end;
        const char* effect;
        bool behindTheBall;  // farther from the camera than the ball
    };
    // The target alone decides the end here: the middle at height 1.0 is caught, 0.30 to the side
    // strikes the keeper and goes out, and -1.3 passes him.
    const Case cases[] = {
        {"catch: a ring at the gloves", {0.0f, 1.0f, 0.0f}, BallState::Hold, "CatchRing", true},
        {"block: a spark where it struck", {0.30f, 1.0f, 0.0f}, BallState::Out, "BlockSpark", false},
        {"goal: a ripple where it went in", {-1.3f, 0.8f, 0.0f}, BallState::Goal, "GoalRipple", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The round's data starts afresh, so what one kick did to it cannot influence the next.
        DataManager::Reset();
        Soccer* ball = Shoot(Model(), c.target);
        ASSERT_EQ(RunUntilEnd(ball), c.end);
        Frames(1);
        // A handle rather than a plain pointer: the effect destroys itself during the wait below,
        // and the handle then tests false where a pointer would dangle.
        Handle<GameObject> effect = GameObject::Find(c.effect);
        ASSERT_TRUE(effect);
        for (const char* other : {"CatchRing", "BlockSpark", "GoalRipple"}) {
            // Made a std::string so that the characters are compared; two const char pointers
            // would compare addresses.
            if (std::string(other) != c.effect) {
                EXPECT_EQ(GameObject::Find(other), nullptr) << other;
            }
        }
        ExpectOnlyAddsLight(*effect);
        if (c.behindTheBall) {
            // The effect's centre must lie more than a radius deeper than the ball's centre, so it
            // is beyond the ball's far side and cannot be drawn across its face.
            EXPECT_GT(DepthFromCamera(effect->transform().position()),
                      DepthFromCamera(ball->transform().position()) + balls::kRadius);
        }
        Seconds(1.0);
        EXPECT_FALSE(effect);
        Seconds(4.0);  // the ball is gone before the next case
    }
}

// A ball that beats the keeper lands: the word and the flash come up and the back of the net is
// pushed out toward the camera, all gone again a moment later. A shoe in the net costs nothing and
// a catch is no goal: neither sets it off.
TEST_F(BallFeedbackTest, AGoalAgainstTheKeeperLandsAndAShoeOrACatchDoesNot) {
    struct Case {
        const char* what;
        PrefabRef ball;
        Vector3 target;
        BallState end;
        bool lands;
    };
    const Case cases[] = {
        {"a ball in the net", Model(), {-1.3f, 0.8f, 0.0f}, BallState::Goal, true},
        {"the shoe in the net", arcade->soccerShoe, {-1.3f, 0.8f, 0.0f}, BallState::Goal, false},
        {"a catch", Model(), {0.0f, 1.0f, 0.0f}, BallState::Hold, false},
    };
    GameObject* net = GameObject::Find("BackNet");
    ASSERT_NE(net, nullptr);
    // Taken once before any shot and compared exactly later, so a net that returned only nearly to
    // its place would fail rather than creep a little with each goal.
    const Vector3 rest = net->transform().localPosition();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataManager::Reset();
        Soccer* ball = Shoot(c.ball, c.target);
        ASSERT_EQ(RunUntilEnd(ball), c.end);
        Frames(2);
        EXPECT_EQ(GameObject::Find("GoalWord") != nullptr, c.lands);
        EXPECT_EQ(GameObject::Find("GoalFlash") != nullptr, c.lands);
        if (c.lands) {
            // Toward the camera means a smaller z, so the push shows as a drop of more than 0.05
            // from rest, two frames after the goal.
            EXPECT_LT(net->transform().localPosition().z, rest.z - 0.05f);
        } else {
            EXPECT_EQ(net->transform().localPosition(), rest);
        }
        Seconds(1.5);
        EXPECT_EQ(GameObject::Find("GoalWord"), nullptr);
        EXPECT_EQ(GameObject::Find("GoalFlash"), nullptr);
        EXPECT_EQ(net->transform().localPosition(), rest);
        Seconds(3.0);  // the ball is gone before the next case
    }
}

// The goal's ripple stands in front of nothing but the ball's own way in: it is hollow wider than the ball.
TEST_F(BallFeedbackTest, GoalRippleIsHollowAroundTheBall) {
    Soccer* ball = Shoot(Model(), {-1.3f, 0.8f, 0.0f});
    ASSERT_EQ(RunUntilEnd(ball), BallState::Goal);
    Frames(1);
    GameObject* ripple = GameObject::Find("GoalRipple");
    ASSERT_NE(ripple, nullptr);
    for (const MeshRenderer* r : ripple->GetComponentsInChildren<MeshRenderer>()) {
        const Vector3 centre = r->transform().position();
        float inner = 1e9f;
        // The hole's radius is the smallest distance of a vertex from the mesh's origin, scaled to
        // world size. A vertex 0.5 out at scale 0.6 gives 0.3. Using the x scale alone relies on
        // the ring being scaled evenly in its plane.
        for (const Vector3& v : r->mesh->vertices) {
            inner = std::min(inner, glm::length(v) * r->transform().lossyScale().x);
        }
        EXPECT_GT(inner, balls::kRadius) << r->gameObject().name;
        EXPECT_NEAR(centre.x, ball->transform().position().x, 0.5f);
    }
}

TEST_F(BallFeedbackTest, BlockShakesTheCameraAndCatchDoesNot) {
    for (bool block : {true, false}) {
        SCOPED_TRACE(block ? "block" : "catch");
        Seconds(1.0);  // any earlier shake has settled
        // Measured anew for each kick, after the wait, so that the remains of an earlier shake are
        // not taken for the resting place.
        const Vector3 rest = refs.mainCamera->transform().position();
        Soccer* ball = Shoot(Model(), block ? Vector3(0.30f, 1.0f, 0.0f) : Vector3(0.0f, 1.0f, 0.0f));
        ASSERT_EQ(RunUntilEnd(ball), block ? BallState::Out : BallState::Hold);
        float moved = 0.0f;
        for (int i = 0; i < 20; ++i) {
            Frames(1);
            // The largest offset over 20 frames is kept, because a shaking camera can pass through
            // its resting place on any single frame.
            moved = std::max(moved, glm::length(refs.mainCamera->transform().position() - rest));
        }
        if (block) {
            // The two limits lie a factor of 100 apart, so rounding cannot turn a still camera
            // into a shaken one.
            EXPECT_GT(moved, 1e-4f);
        } else {
            EXPECT_LT(moved, 1e-6f);
        }
        Seconds(4.0);
    }
}

TEST_F(BallFeedbackTest, SpecialKicksLeaveATrailOnlyInFlight) {
    const BallStyle styles[] = {BallStyle::Normal,     BallStyle::Banana,    BallStyle::Thunder,
                                BallStyle::CornerBall, BallStyle::ThreeBall, BallStyle::RealFake};
    for (BallStyle style : styles) {
        SCOPED_TRACE(static_cast<int>(style));
        Soccer* ball = Shoot(Model(), {-1.3f, 0.8f, 0.0f}, style);
        auto* trail = ball->GetComponent<TrailRenderer>();
        ASSERT_NE(trail, nullptr);
        EXPECT_LT(trail->startWidth, 2.0f * balls::kRadius);  // its head stays inside the ball's outline
        EXPECT_EQ(trail->material().shader, ShaderKind::Additive);
        // A quarter of a second after the ball leaves: long enough for a trail to gather points,
        // and the assertion below makes sure the ball is still on its way.
        Seconds(Soccer::kKickDelay + 0.25);
        ASSERT_EQ(ball->CurrentState(), BallState::Moving);
        if (style == BallStyle::Normal) {
            // A normal ball carries the trail component too, but it must lay down no points.
            EXPECT_EQ(trail->positionCount(), 0);
        } else {
            EXPECT_GT(trail->positionCount(), 2);
        }
        RunUntilEnd(ball);
        // Points last for the trail's own time, so once emission has stopped they have all expired
        // after this wait. The ball must still exist here, since the trail belongs to it; the
        // longer wait below lets it go.
        Seconds(trail->time + 0.1);
        EXPECT_FALSE(trail->emitting);
        EXPECT_EQ(trail->positionCount(), 0);
        Seconds(4.0);
    }
}

TEST_F(BallFeedbackTest, CatchLabelsGrowWithTheRun) {
    float last = 0.0f;
    for (int combo : {1, 3, 6, 30}) {
        SCOPED_TRACE(combo);
        // Removes the labels of the previous combo, so the search by name below finds only the new
        // pair.
        GameManager::ClearAllLabelSprite();
        Frames(1);
        // Set directly instead of through Combo::Add, which would put up a combo label of its own.
        Combo::count = combo;
        Display::ShowSlogan("Great Save", -240.0f);
        Display::ShowCombo(std::to_string(combo) + "  X  COMBO", -380.0f);
        Seconds(0.3);  // popped to full size
        // A label that is missing leaves its size at 0, which then fails the check against 1 or
        // against the previous size.
        float slogan = 0.0f, comboSize = 0.0f;
        for (Transform* t : refs.labelParent->transform().children()) {
            if (t->gameObject().name == "SloganSprite") slogan = t->localScale().x;
            if (t->gameObject().name == "ComboLabel") comboSize = t->localScale().x;
        }
        EXPECT_FLOAT_EQ(slogan, comboSize);
        if (combo == 1) {
            EXPECT_FLOAT_EQ(slogan, 1.0f);
        } else {
            // Growth is strict from 1 to 3 to 6 to 30, while even 30 may not exceed the cap. The
            // size at 6 must therefore still be below the cap.
            EXPECT_GT(slogan, last);
        }
        EXPECT_LE(slogan, ComboGrow().maxScale);
        last = slogan;
    }
}

}  // namespace
}  // namespace sh::test
