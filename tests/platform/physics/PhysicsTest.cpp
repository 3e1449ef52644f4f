/*
 * Runs the physics layer on small scenes and checks motion, contact events and how bodies and
 * colliders follow their transforms. A test builds balls and boxes with the fixture's helpers,
 * advances the simulation by an exact number of fixed steps, then reads positions, velocities and
 * the events a Recorder on the object has counted. Gravity is off for balls unless asked for,
 * which lets most expected positions be worked out as speed times steps times step length.
 * Destroying an object only takes effect at the end of an app frame, so loops that reuse a place
 * in the scene destroy their objects and run one frame before the next round.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "TestApp.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace sh {
namespace {

// One fixed step in seconds: 50 steps are one second, and a ball at 20 m/s moves 0.4 m per step.
constexpr float kDt = 0.02f;
// The ground boxes have their top face at y = 0, so a resting ball's centre is at this height.
constexpr float kBallRadius = 0.11f;

// Hears the contact events of its object.
class Recorder : public Component {
  public:
    int triggers = 0;
    int collisions = 0;
    // Names of the objects met, in order of arrival, for triggers and collisions alike.
    std::vector<std::string> others;
    Collision last;
    // Called after the event has been counted and stored, so a callback that destroys the object
    // still leaves a correct count behind.
    std::function<void(Recorder&)> onEvent;

    void OnTriggerEnter(Collider& other) override {
        ++triggers;
        others.push_back(other.gameObject().name);
        if (onEvent) onEvent(*this);
    }
    void OnCollisionEnter(const Collision& c) override {
        ++collisions;
        others.push_back(c.gameObject().name);
        last = c;
        if (onEvent) onEvent(*this);
    }
};

class PhysicsTest : public test::AppTest {
  protected:
    // Steps the physics alone, so a test counts steps exactly.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) PhysicsWorld::Get().FixedStep(kDt);
    }

    // Builds a dynamic sphere that reports its contacts. Without gravity or drag it flies straight
    // on at the given velocity until something stops it.
    Rigidbody& Ball(const std::string& name, Vector3 pos, Vector3 velocity = Vector3(0.0f),
                    bool gravity = false) {
        GameObject& go = world().CreateObject(name);
        go.transform().SetLocalPosition(pos);
        go.AddComponent<SphereCollider>().SetRadius(kBallRadius);
        auto& rb = go.AddComponent<Rigidbody>();
        rb.useGravity = gravity;
        rb.SetVelocity(velocity);
        go.AddComponent<Recorder>();
        return rb;
    }

    // Builds a box without a body of its own, so it is static unless an ancestor has a Rigidbody.
    // The size is the full extent: height 1 centred at y = -0.5 puts the top at 0.
    BoxCollider& Box(const std::string& name, Vector3 pos, Vector3 size, bool trigger = false) {
        GameObject& go = world().CreateObject(name);
        go.transform().SetLocalPosition(pos);
        auto& box = go.AddComponent<BoxCollider>();
        box.SetSize(size);
        box.SetTrigger(trigger);
        go.AddComponent<Recorder>();
        return box;
    }

    // Needs a Recorder on the component's object, since the result is dereferenced unchecked;
    // Ball() and Box() add one.
    static Recorder& Heard(Component& c) { return *c.GetComponent<Recorder>(); }
    static bool Touched(Component& c, const std::string& other) {
        const auto& seen = Heard(c).others;
        return std::find(seen.begin(), seen.end(), other) != seen.end();
    }
};

TEST_F(PhysicsTest, FallingBodyFollowsGravity) {
    Rigidbody& rb = Ball("ball", Vector3(0, 10, 0), Vector3(0.0f), true);
    Step(50);
    // Semi-implicit Euler: v_n = -g·n·dt, y_n = y0 - g·dt²·n(n+1)/2.
    EXPECT_NEAR(rb.velocity().y, -9.81f, 1e-3f);
    // For 50 steps the sum is 1275, so the ball drops 9.81 * 0.0004 * 1275 = 5.003 m and ends near
    // 4.997. The continuous formula gives a drop of 4.905 m, far outside the tolerance.
    EXPECT_NEAR(rb.transform().position().y, 10.0f - 9.81f * kDt * kDt * 50 * 51 / 2, 1e-3f);
    EXPECT_FLOAT_EQ(rb.transform().position().x, 0.0f);
}

TEST_F(PhysicsTest, ForceModesChangeVelocityAtTheNextStep) {
    struct Case {
        ForceMode mode;
        float mass;
        float expected;  // Δv for a push of 10
    };
    // Force is scaled by the step and divided by mass: 10 * 0.02 / 2 = 0.1. Acceleration leaves
    // out the mass (0.2), Impulse leaves out the step (10 / 2 = 5) and VelocityChange leaves out
    // both (10).
    const Case cases[] = {
        {ForceMode::Force, 1.0f, 10 * kDt},  // a kick of 1000 gives 20 m/s
        {ForceMode::Force, 2.0f, 10 * kDt / 2}, {ForceMode::Acceleration, 2.0f, 10 * kDt},
        {ForceMode::Impulse, 2.0f, 5.0f},       {ForceMode::VelocityChange, 2.0f, 10.0f},
    };
    for (const Case& c : cases) {
        Rigidbody& rb = Ball("ball", Vector3(0, 5, 0));
        rb.mass = c.mass;
        Step();
        rb.AddForce(Vector3(10, 0, 0), c.mode);
        // AddForce only queues the push, so the velocity is unchanged until a step uses it up.
        EXPECT_FLOAT_EQ(rb.velocity().x, 0.0f) << "applied before the step";
        Step();
        EXPECT_NEAR(rb.velocity().x, c.expected, 1e-5f) << static_cast<int>(c.mode);
        Step();
        EXPECT_NEAR(rb.velocity().x, c.expected, 1e-5f) << "applied once";
        // The next case puts its ball in the same spot, so this one has to be gone by then.
        world().Destroy(&rb.gameObject());
        Frames(1);
    }
}

TEST_F(PhysicsTest, DragDividesVelocityEveryStep) {
    Rigidbody& rb = Ball("ball", Vector3(0, 5, 0), Vector3(10, 0, 0));
    rb.drag = 2.0f;
    rb.angularDrag = 1.0f;
    // Lifted well above the spin of 5, so drag is the only thing that can slow it.
    rb.maxAngularVelocity = 100.0f;
    rb.SetAngularVelocity(Vector3(0, 5, 0));
    Step();
    // Velocity is divided by 1 + drag * dt: 10 / 1.04 = 9.615. Multiplying by 1 - drag * dt would
    // give 9.6, which the tolerance tells apart.
    EXPECT_NEAR(rb.velocity().x, 10.0f / (1 + 2 * kDt), 1e-4f);
    EXPECT_NEAR(rb.angularVelocity().y, 5.0f / (1 + kDt), 1e-4f);
    Step(4);
    // Five steps in all, so the divisor is 1.04 to the fifth power and about 8.219 m/s is left.
    EXPECT_NEAR(rb.velocity().x, 10.0f / std::pow(1 + 2 * kDt, 5.0f), 1e-3f);
}

TEST_F(PhysicsTest, TorqueIsCappedByMaxAngularVelocity) {
    Rigidbody& rb = Ball("ball", Vector3(0, 5, 0));
    rb.maxAngularVelocity = 15.0f;
    // Without angular drag, nothing but the cap can decide the final spin.
    rb.angularDrag = 0.0f;
    rb.AddTorque(Vector3(0, -1, 0) * 1000.0f * 100.0f);  // the kick's spin
    Step();
    // The cap limits the size of the spin and keeps its direction, hence -15 for a torque about
    // -y.
    EXPECT_NEAR(rb.angularVelocity().y, -15.0f, 1e-3f);
}

TEST_F(PhysicsTest, ConstantForcePushesEveryStep) {
    Rigidbody& rb = Ball("ball", Vector3(0, 5, 0));
    rb.gameObject().AddComponent<ConstantForce>().force = Vector3(3, 0, 0);
    Step(10);
    // AddForce is spent in one step, but this push is renewed in each: 10 steps * 3 * 0.02 = 0.6
    // m/s at the mass a new body has.
    EXPECT_NEAR(rb.velocity().x, 10 * 3 * kDt, 1e-4f);
}

TEST_F(PhysicsTest, AddForceWakesASleepingBody) {
    Box("ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    Rigidbody& rb = Ball("ball", Vector3(0, kBallRadius, 0), Vector3(0.0f), true);
    // Four seconds for the ball to settle and fall asleep. The assertion below matters because
    // waking a body that never slept would prove nothing.
    Step(200);
    ASSERT_TRUE(rb.IsSleeping());
    rb.AddForce(Vector3(0, 0, 1000));
    Step();
    EXPECT_FALSE(rb.IsSleeping());
    // The push is worth 1000 * 0.02 = 20 m/s; the lower bound leaves room for what contact with
    // the ground takes away.
    EXPECT_GT(rb.velocity().z, 15.0f);
}

// Between kicks every body sleeps and the steps are only counted; whatever stirs the world must
// still be simulated at the next step.
TEST_F(PhysicsTest, AWorldAtRestWakesForWhatChangesIt) {
    // stir changes a world that is fully at rest, and check looks at the result 30 steps later.
    struct Case {
        const char* what;
        std::function<void(Rigidbody& ball, Rigidbody& gloves)> stir;
        std::function<void(Rigidbody& ball, Rigidbody& gloves)> check;
    };
    const std::vector<Case> cases = {
        {"a kinematic body moved into the sleeping ball",
         [](Rigidbody&, Rigidbody& gloves) {
             // The centres are now 0.2 apart while two radii make 0.22, so the balls overlap by
             // 0.02 and the sleeping one has to be pushed towards -x.
             gloves.transform().SetLocalPosition(Vector3(0.2f, kBallRadius, 0));
         },
         [](Rigidbody& ball, Rigidbody&) {
             EXPECT_TRUE(Touched(ball, "gloves"));
             EXPECT_LT(ball.transform().position().x, -0.01f);
         }},
        {"a kinematic body moved into a trigger",
         [this](Rigidbody&, Rigidbody& gloves) {
             // The zone gets five steps of its own before the gloves move in, so the event can
             // only come from their move.
             Box("zone", Vector3(3, 1, 0), Vector3(1, 1, 1), true);
             Step(5);
             gloves.transform().SetLocalPosition(Vector3(3, 1, 0));
         },
         [](Rigidbody&, Rigidbody& gloves) { EXPECT_EQ(Heard(gloves).triggers, 1); }},
        {"a velocity given to the sleeping ball",
         [](Rigidbody& ball, Rigidbody&) { ball.SetVelocity(Vector3(0, 0, 2)); },
         [](Rigidbody& ball, Rigidbody&) { EXPECT_GT(ball.transform().position().z, 0.3f); }},
        {"a body dropped onto the sleeping ball",
         [this](Rigidbody&, Rigidbody&) {
             // Starts with a gap of 0.05 above the resting ball's top and falls at 1 m/s, so it
             // lands within a few steps.
             Ball("dropped", Vector3(0, 3 * kBallRadius + 0.05f, 0), Vector3(0, -1, 0), true);
         },
         [](Rigidbody& ball, Rigidbody&) { EXPECT_TRUE(Touched(ball, "dropped")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a world that has come to rest by itself, hence the fresh start and the
        // full set-up again.
        Relaunch();
        Box("ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
        Rigidbody& ball = Ball("ball", Vector3(0, kBallRadius, 0), Vector3(0.0f), true);
        // Parked away from the ball, and kinematic so that it stays there until a case moves it.
        Rigidbody& gloves = Ball("gloves", Vector3(3, 1, 3), Vector3(0.0f));
        gloves.isKinematic = true;
        Step(200);
        ASSERT_TRUE(ball.IsSleeping());
        const long before = PhysicsWorld::Get().stepCount();
        const Vector3 resting = ball.transform().position();
        Step(20);
        EXPECT_EQ(PhysicsWorld::Get().stepCount(), before + 20) << "skipped steps still count";
        // An exact comparison: a ball that is asleep must not drift at all over the 20 steps.
        EXPECT_EQ(ball.transform().position(), resting);
        c.stir(ball, gloves);
        Step(30);
        c.check(ball, gloves);
    }
}

// A ball kicked at the gloves' box must not skip through it, even at the fastest kick.
TEST_F(PhysicsTest, FastBallHitsThinBoxOnce) {
    // At 25 m/s the ball moves 0.5 m per step, more than the box's depth of 0.15 plus the ball's
    // diameter of 0.22, so it could be in front in one step and behind in the next without ever
    // overlapping.
    for (float speed : {8.0f, 20.0f, 25.0f}) {
        BoxCollider& gloves = Box("gloves", Vector3(0, 1, 0), Vector3(0.5f, 0.5f, 0.15f));
        gloves.SetBounciness(1.0f);
        Rigidbody& ball = Ball("ball", Vector3(0.1f, 1, -3), Vector3(0, 0, speed));
        ball.GetComponent<Collider>()->SetBounciness(1.0f);
        // Enough for the slowest ball too: 40 steps at 8 m/s cover 6.4 m, and the box is less than
        // 3 m away.
        Step(40);
        Recorder& heard = Heard(ball);
        EXPECT_EQ(heard.collisions, 1) << speed;
        EXPECT_EQ(Heard(gloves).collisions, 1) << speed;
        // The near face is at -0.15 / 2 = -0.075; the centre of a ball that bounced off stays in
        // front of it.
        EXPECT_LT(ball.transform().position().z, -0.075f) << speed;
        EXPECT_LT(ball.velocity().z, 0.0f) << "bounced back at " << speed;
        // Stops the test here if there is no contact, because contacts[0] is read below.
        ASSERT_GE(heard.last.contactCount(), 1);
        EXPECT_EQ(heard.last.collider, &gloves);
        EXPECT_NEAR(heard.last.contacts[0].point.z, -0.075f, 0.05f);
        EXPECT_NEAR(heard.last.contacts[0].normal.z, -1.0f, 1e-3f) << "normal points at the receiver";
        // Seen from the receiver, this is the other side's velocity minus its own: 0 - speed for
        // the ball.
        EXPECT_NEAR(heard.last.relativeVelocity.z, -speed, 1e-3f);
        world().Destroy(&ball.gameObject());
        world().Destroy(&gloves.gameObject());
        Frames(1);
    }
}

TEST_F(PhysicsTest, FastBallCrossingTriggerEntersOnceWithoutBounce) {
    // The ball moves 0.4 m per step. It can jump across the thin zone between two steps, while it
    // spends several steps inside the deep one and must not enter again in any of them.
    for (float depth : {0.15f, 2.0f}) {
        BoxCollider& zone = Box("zone", Vector3(0, 1, 0), Vector3(1, 1, depth), true);
        Rigidbody& ball = Ball("ball", Vector3(0, 1, -3), Vector3(0, 0, 20));
        Step(30);
        EXPECT_EQ(Heard(ball).triggers, 1) << depth;
        EXPECT_EQ(Heard(zone).triggers, 1) << depth;
        EXPECT_EQ(Heard(ball).collisions + Heard(zone).collisions, 0);
        EXPECT_FLOAT_EQ(ball.velocity().z, 20.0f);
        // Without any push from the trigger the ball travels the full 30 * 20 * 0.02 = 12 m and
        // ends at z = 9.
        EXPECT_NEAR(ball.transform().position().z, -3.0f + 30 * 20 * kDt, 1e-3f);
        world().Destroy(&ball.gameObject());
        world().Destroy(&zone.gameObject());
        Frames(1);
    }
}

// The gloves turn passable after a catch and solid again for the next kick.
// A trigger pair that neither side hears is not tested at all; a listener that joins either side
// later, before the two meet, hears them meet.
TEST_F(PhysicsTest, ATriggerIsHeardByAListenerThatJoinsLater) {
    GameObject& zone = world().CreateObject("zone");
    auto& box = zone.AddComponent<BoxCollider>();
    box.SetSize(Vector3(1.0f));
    box.SetTrigger(true);
    GameObject& ball = world().CreateObject("ball");
    ball.transform().SetLocalPosition(Vector3(0.0f, 0.0f, -3.0f));
    ball.AddComponent<SphereCollider>().SetRadius(kBallRadius);
    auto& rb = ball.AddComponent<Rigidbody>();
    rb.useGravity = false;
    // Two steps with no Recorder on either side, so the pair is first known to the physics as one
    // nobody hears.
    Step(2);
    auto& heard = zone.AddComponent<Recorder>();
    rb.SetVelocity(Vector3(0.0f, 0.0f, 10.0f));
    // 30 steps at 10 m/s cover 6 m, from z = -3 right through the zone around the origin.
    Step(30);
    EXPECT_EQ(heard.triggers, 1);
    EXPECT_EQ(heard.others, std::vector<std::string>{"ball"});
}

TEST_F(PhysicsTest, SwitchingIsTriggerAtRunTime) {
    BoxCollider& gloves = Box("gloves", Vector3(0, 1, 0), Vector3(0.5f, 0.5f, 0.15f));
    // Throws a new ball at the gloves for 20 steps. Left alone it would cover 6 m and end at z =
    // 4, so the sign of its final z tells whether it was stopped.
    const auto kick = [&](const std::string& name) -> Rigidbody& {
        Rigidbody& ball = Ball(name, Vector3(0, 1, -2), Vector3(0, 0, 15));
        Step(20);
        return ball;
    };
    Rigidbody& first = kick("first");
    EXPECT_EQ(Heard(first).collisions, 1);
    EXPECT_LT(first.transform().position().z, 0.0f);
    // Removed so that the next ball meets only the gloves.
    world().Destroy(&first.gameObject());
    Frames(1);

    gloves.SetTrigger(true);
    Rigidbody& second = kick("second");
    EXPECT_EQ(Heard(second).collisions, 0);
    EXPECT_EQ(Heard(second).triggers, 1);
    EXPECT_GT(second.transform().position().z, 0.5f);
    world().Destroy(&second.gameObject());
    Frames(1);

    gloves.SetTrigger(false);
    Rigidbody& third = kick("third");
    EXPECT_EQ(Heard(third).collisions, 1);
    EXPECT_LT(third.transform().position().z, 0.0f);
}

// A setter used while a ball is in flight, with nothing else in the scene changing, reaches Bullet by
// the next step.
TEST_F(PhysicsTest, ColliderSettersTakeEffectInFlight) {
    // hits says whether the ball must collide after the change, bounces whether it must come back
    // at speed.
    struct Case {
        const char* name;
        float ballY;
        std::function<void(BoxCollider&, Collider&)> change;
        bool hits;
        bool bounces;
    };
    // The box spans y 0.75 to 1.25. Moving its centre up by 2 clears the path at y = 1. A ball at
    // 1.4 has its underside at 1.29 and passes over, until a height of 1 raises the top to 1.5.
    const Case cases[] = {
        {"made a trigger", 1.0f, [](BoxCollider& box, Collider&) { box.SetTrigger(true); }, false, false},
        {"centre moved off the path", 1.0f,
         [](BoxCollider& box, Collider&) { box.SetCenter(Vector3(0, 2, 0)); }, false, false},
        {"grown into the path", 1.4f,
         [](BoxCollider& box, Collider&) { box.SetSize(Vector3(0.5f, 1.0f, 0.15f)); }, true, false},
        {"made bouncy", 1.0f,
         [](BoxCollider& box, Collider& ball) {
             box.SetBounciness(1.0f);
             ball.SetBounciness(1.0f);
         },
         true, true},
    };
    for (const Case& c : cases) {
        BoxCollider& gloves = Box("gloves", Vector3(0, 1, 0), Vector3(0.5f, 0.5f, 0.15f));
        Rigidbody& ball = Ball("ball", Vector3(0, c.ballY, -2), Vector3(0, 0, 15));
        // Brings the ball to z = -1.4, still short of the box, so the change reaches colliders
        // that have already been simulated.
        Step(2);
        c.change(gloves, *ball.GetComponent<Collider>());
        Step(20);
        EXPECT_EQ(Heard(ball).collisions, c.hits ? 1 : 0) << c.name;
        if (!c.hits) {
            EXPECT_GT(ball.transform().position().z, 0.5f) << c.name;
        }
        if (c.bounces) {
            EXPECT_LT(ball.velocity().z, -2.0f) << c.name;
        } else {
            // Holds both for a ball that flew through and for one that was stopped without a real
            // bounce.
            EXPECT_GT(ball.velocity().z, -2.0f) << c.name;
        }
        world().Destroy(&ball.gameObject());
        world().Destroy(&gloves.gameObject());
        Frames(1);
    }
}

// The see-through fake ball on layer 12 meets the ground and nothing else.
TEST_F(PhysicsTest, LayerMatrixDecidesWhoTouches) {
    constexpr int kFake = 12;
    // Starts at 1, so layer 0 is the only one the fake ball can still touch; its own layer is
    // ignored as well.
    for (int layer = 1; layer < Physics::kLayerCount; ++layer) Physics::IgnoreLayerCollision(kFake, layer);
    EXPECT_TRUE(Physics::LayersCollide(kFake, 0));
    EXPECT_FALSE(Physics::LayersCollide(5, kFake)) << "symmetric";

    BoxCollider& ground = Box("ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    BoxCollider& wall = Box("wall", Vector3(0, 0.5f, 1), Vector3(4, 1, 0.2f));
    // The layer is set after the collider was added, so the steps have to go by the layer the
    // object has now.
    wall.gameObject().layer = 5;
    BoxCollider& zone = Box("zone", Vector3(0, 0.5f, 3), Vector3(4, 1, 1), true);
    zone.gameObject().layer = 5;
    Rigidbody& fake = Ball("fake", Vector3(0, 0.5f, 0), Vector3(0, 0, 5), true);
    fake.gameObject().layer = kFake;
    fake.maxAngularVelocity = 100.0f;  // free to roll
    Step(60);
    // One event in all: rolling on along the ground after landing must not count as new
    // collisions.
    EXPECT_EQ(Heard(fake).collisions, 1);
    EXPECT_EQ(Heard(fake).others, std::vector<std::string>{"ground"});
    EXPECT_NEAR(fake.transform().position().y, kBallRadius, 0.02f) << "rests on the ground";
    EXPECT_GT(fake.transform().position().z, 3.5f) << "through the wall and the zone";
    EXPECT_EQ(Heard(wall).collisions + Heard(zone).triggers, 0);

    // Changing the matrix later lets them meet again.
    Physics::IgnoreLayerCollision(kFake, 5, false);
    // Puts the ball at the centre of the zone, so a single step is enough to enter. The wall is on
    // layer 5 too, but it stands 2 m away.
    fake.transform().SetLocalPosition(Vector3(0, 0.5f, 3));
    Step(1);
    EXPECT_EQ(Heard(zone).triggers, 1);
    (void)ground;
}

// A caught ball: kinematic, parented to the gloves, riding along wherever they go; released, it falls.
TEST_F(PhysicsTest, KinematicBodyFollowsItsTransform) {
    GameObject& gloves = world().CreateObject("gloves");
    gloves.transform().SetLocalPosition(Vector3(0, 1, 0));
    // Waits where the ball will be once the gloves have moved to x = 2.
    BoxCollider& far = Box("far", Vector3(2, 1, 0.15f), Vector3(0.3f, 0.3f, 0.3f), true);
    // Given speed and gravity on purpose: both must be without effect while the body is kinematic.
    Rigidbody& ball = Ball("ball", Vector3(0, 1, 0), Vector3(0, 0, 20), true);
    ball.isKinematic = true;
    ball.transform().SetParent(&gloves.transform());
    ball.transform().SetLocalPosition(Vector3(0, 0, 0.15f));
    Step(5);
    EXPECT_EQ(ball.transform().position(), Vector3(0, 1, 0.15f)) << "no gravity, no velocity";
    EXPECT_EQ(Heard(far).triggers, 0);

    // Only the parent moves; the ball's local position is untouched, so the body has to follow the
    // world position.
    gloves.transform().SetLocalPosition(Vector3(2, 1, 0));
    Step(1);
    EXPECT_EQ(Heard(far).triggers, 1) << "the body went where its transform went";

    // Leaving the parent keeps the world position, so the ball starts its fall from x = 2.
    ball.transform().SetParent(nullptr);
    ball.isKinematic = false;
    Step(10);
    EXPECT_NEAR(ball.transform().position().x, 2.0f, 1e-4f);
    // Neither the 20 m/s it was made with nor the 2 m jump of its parent may carry over as speed.
    EXPECT_NEAR(ball.transform().position().z, 0.15f, 1e-4f) << "released from rest";
    // Ten steps of gravity give 9.81 * 0.2 = 1.96 m/s downwards.
    EXPECT_LT(ball.velocity().y, -1.5f);
}

// A kinematic body moved once and then left alone stands still for what rests on it: the speed of
// its last move is not kept.
TEST_F(PhysicsTest, AKinematicBodyThatStopsStopsPushing) {
    GameObject& shelf = world().CreateObject("shelf");
    shelf.AddComponent<BoxCollider>().SetSize(Vector3(4, 0.2f, 4));
    shelf.AddComponent<Rigidbody>().isKinematic = true;
    Step(2);
    shelf.transform().SetLocalPosition(Vector3(1, 0, 0));  // 50 m/s for one step
    Step(1);
    // The shelf's top is at y = 0.1 and the ball starts 0.01 above it, after the move is over. A
    // speed left in the shelf would drag the ball sideways through friction.
    Rigidbody& ball = Ball("ball", Vector3(1, 0.1f + kBallRadius + 0.01f, 0), Vector3(0.0f), true);
    Step(60);
    EXPECT_NEAR(ball.transform().position().x, 1.0f, 0.01f);
    EXPECT_NEAR(ball.transform().position().y, 0.1f + kBallRadius, 0.02f);
}

// A kinematic body moved a little every step (the gloves) has the speed of its moves: a ball at
// rest that it runs into is hit at that speed, not only pushed out of the way.
TEST_F(PhysicsTest, AKinematicBodyMovingEveryStepHitsWithItsSpeed) {
    GameObject& paddle = world().CreateObject("paddle");
    paddle.AddComponent<BoxCollider>().SetSize(Vector3(0.2f, 1, 1));
    paddle.AddComponent<Rigidbody>().isKinematic = true;
    paddle.transform().SetLocalPosition(Vector3(-1, 0, 0));
    // At rest and without gravity, so any velocity it gains comes from the paddle.
    Rigidbody& ball = Ball("ball", Vector3(0, 0, 0));
    constexpr float kSpeed = 5.0f;
    // The paddle advances 0.1 m per step and its front face reaches the ball after about eight.
    // The loop ends at the first sign of motion, so the velocity checked is that of the hit
    // itself.
    for (int i = 1; i <= 20 && ball.velocity().x == 0.0f; ++i) {
        paddle.transform().SetLocalPosition(Vector3(-1 + kSpeed * kDt * static_cast<float>(i), 0, 0));
        Step(1);
    }
    EXPECT_GT(ball.velocity().x, 0.8f * kSpeed);
}

TEST_F(PhysicsTest, MovingTheTransformTeleportsADynamicBody) {
    Rigidbody& rb = Ball("ball", Vector3(0, 5, 0), Vector3(1, 0, 0));
    Step(3);
    rb.transform().SetPosition(Vector3(-4, 2, 7));
    Step(1);
    // The step integrates from the new place: -4 + 1 * 0.02 = -3.98.
    EXPECT_NEAR(rb.transform().position().x, -4 + kDt, 1e-4f);
    EXPECT_NEAR(rb.transform().position().z, 7, 1e-4f);
    EXPECT_FLOAT_EQ(rb.velocity().x, 1.0f) << "keeps its velocity";
}

// The step writes a moving body's pose back; a move by game code right after that still counts.
TEST_F(PhysicsTest, ABodyCarriedByItsParentAfterAStepIsWhereTheParentPutIt) {
    GameObject& holder = world().CreateObject("holder");
    Rigidbody& rb = Ball("ball", Vector3(0, 5, 0), Vector3(1, 0, 0));
    rb.transform().SetParent(&holder.transform());
    Step(3);
    const Vector3 before = rb.transform().position();
    // Moves the ball through its parent alone, right after a step has written the ball's pose.
    // Taking that pose for the current one would lose the 10 m.
    holder.transform().SetLocalPosition(Vector3(0, 10, 0));
    Step(1);
    EXPECT_NEAR(rb.transform().position().x, before.x + kDt, 1e-4f);
    EXPECT_NEAR(rb.transform().position().y, before.y + 10.0f, 1e-4f);
}

TEST_F(PhysicsTest, ABodyScaledWhileRollingGrowsAtTheNextStep) {
    Box("ground", Vector3(0, -0.5f, 0), Vector3(100, 1, 4));
    Rigidbody& rb = Ball("ball", Vector3(-20, kBallRadius, 0), Vector3(2, 0, 0), true);
    Step(30);
    EXPECT_NEAR(rb.transform().position().y, kBallRadius, 0.02f);
    rb.transform().SetLocalScale(Vector3(3.0f));
    Step(30);
    // The radius grows from 0.11 to 0.33, so the ground has to lift the centre of a ball that was
    // already touching it.
    EXPECT_NEAR(rb.transform().position().y, 3.0f * kBallRadius, 0.03f);
}

// A static collider moved by game code every step (the gloves) is where the game put it.
TEST_F(PhysicsTest, StaticColliderFollowsItsTransform) {
    BoxCollider& gloves = Box("gloves", Vector3(-3, 1, 0), Vector3(0.5f, 0.5f, 0.15f));
    Rigidbody& ball = Ball("ball", Vector3(0, 1, -2), Vector3(0, 0, 10));
    // The gloves are simulated beside the path first, so the ball can only hit them if their later
    // move is noticed.
    Step(2);
    gloves.transform().SetPosition(Vector3(0, 1, 0));
    Step(20);
    EXPECT_EQ(Heard(ball).collisions, 1);
    EXPECT_LT(ball.transform().position().z, 0.0f);
}

TEST_F(PhysicsTest, ScaledColliderUsesLossyScale) {
    GameObject& bar = world().CreateObject("bar");
    bar.transform().SetLocalScale(Vector3(4, 1, 1));
    // Passing false keeps the local pose, so the box takes on the parent's scale and reaches from
    // x = -2 to 2. The ball at 1.5 would fall past the unscaled box, which ends at 0.5.
    Box("ground", Vector3(0, -0.5f, 0), Vector3(1, 1, 1)).transform().SetParent(&bar.transform(), false);
    Rigidbody& rb = Ball("ball", Vector3(1.5f, 1, 0), Vector3(0.0f), true);
    Step(60);
    EXPECT_NEAR(rb.transform().position().y, kBallRadius, 0.02f);
}

TEST_F(PhysicsTest, ChildColliderReportsToItsBodysObject) {
    GameObject& holder = world().CreateObject("holder");
    holder.AddComponent<Rigidbody>().isKinematic = true;
    // The Recorder is on the body's object and the zone has none, so the event is heard only if it
    // is passed up to the body.
    auto& root = holder.AddComponent<Recorder>();
    GameObject& zone = world().CreateObject("zone", &holder.transform());
    auto& box = zone.AddComponent<BoxCollider>();
    box.SetTrigger(true);
    EXPECT_EQ(box.attachedRigidbody(), holder.GetComponent<Rigidbody>());
    Rigidbody& ball = Ball("ball", Vector3(0, 0, -2), Vector3(0, 0, 20));
    Step(10);
    EXPECT_EQ(root.triggers, 1);
    EXPECT_EQ(Heard(ball).triggers, 1);
}

// The ancestor body is remembered, so every way it can change must be seen: a new parent, a body
// added above, the body destroyed. A static collider that gains a body above it reports to it.
TEST_F(PhysicsTest, AColliderFollowsChangesOfItsAncestorBody) {
    GameObject& a = world().CreateObject("a");
    GameObject& b = world().CreateObject("b");
    auto& heardByB = b.AddComponent<Recorder>();
    GameObject& zone = world().CreateObject("zone", &a.transform());
    auto& box = zone.AddComponent<BoxCollider>();
    box.SetTrigger(true);
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
    Rigidbody& bodyA = a.AddComponent<Rigidbody>();
    EXPECT_EQ(box.attachedRigidbody(), &bodyA);
    // The new parent has no body, so the collider is static again although bodyA still exists.
    zone.transform().SetParent(&b.transform(), true);
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
    // Lets the zone be simulated as a static collider before a body appears above it.
    Step(2);
    Rigidbody& bodyB = b.AddComponent<Rigidbody>();
    bodyB.isKinematic = true;
    EXPECT_EQ(box.attachedRigidbody(), &bodyB);
    Rigidbody& ball = Ball("ball", Vector3(0, 0, -2), Vector3(0, 0, 20));
    Step(10);
    EXPECT_EQ(heardByB.triggers, 1);  // the zone's contacts now reach its new body's object
    EXPECT_EQ(Heard(ball).triggers, 1);
    // Destroys the body component only; the objects stay, and the collider must not keep pointing
    // at it once the frame has ended.
    world().Destroy(&bodyB);
    Frames(1);
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
}

// Balls against boxes use Bullet's closed-form sphere-box test: a ball dropped on a box comes to
// rest on its top face, a ball thrown at its side bounces back off it.
TEST_F(PhysicsTest, BallsRestOnAndBounceOffBoxes) {
    BoxCollider& ground = Box("ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    Rigidbody& dropped = Ball("dropped", Vector3(0, 1, 0), Vector3(0.0f), true);
    BoxCollider& wall = Box("wall", Vector3(0, 1, 5), Vector3(4, 2, 0.4f));
    wall.SetBounciness(1.0f);
    Rigidbody& thrown = Ball("thrown", Vector3(0, 1, 2), Vector3(0, 0, 6));
    thrown.GetComponent<SphereCollider>()->SetBounciness(1.0f);
    // Three seconds: the dropped ball has time to settle, and the thrown one reaches the wall's
    // face at z = 4.8 and flies well back.
    Step(150);
    EXPECT_NEAR(dropped.transform().position().y, kBallRadius, 0.02f);
    EXPECT_NEAR(dropped.velocity().y, 0.0f, 0.05f);
    EXPECT_LT(thrown.velocity().z, -3.0f);
    EXPECT_LT(thrown.transform().position().z, 4.0f);
    // The dropped ball may bounce and land more than once, while the thrown one has no gravity and
    // meets the wall a single time.
    EXPECT_GE(Heard(ground).collisions, 1);
    EXPECT_EQ(Heard(wall).collisions, 1);
}

// A callback that destroys the ball stops every later event for it, even within the same step.
TEST_F(PhysicsTest, DestroyedOrInactiveObjectsLeaveTheWorld) {
    Box("first", Vector3(0, 1, 0), Vector3(1, 1, 0.1f), true);
    Box("second", Vector3(0, 1, 0.3f), Vector3(1, 1, 0.1f), true);
    // Moves 0.8 m in one step, from z = -0.25 to 0.55, and so crosses both thin triggers at 0 and
    // 0.3 within it.
    Rigidbody& ball = Ball("ball", Vector3(0, 1, -0.25f), Vector3(0, 0, 40));
    // Still valid after the step although the callback destroys its object, because the removal
    // waits for the end of a frame.
    Recorder& heard = Heard(ball);
    heard.onEvent = [this](Recorder& r) { world().Destroy(&r.gameObject()); };
    Handle<GameObject> handle(&ball.gameObject());
    Step(1);
    EXPECT_EQ(heard.triggers, 1) << "both triggers crossed in one step, the first one destroyed it";
    Frames(2);
    EXPECT_FALSE(handle);

    // Two ways of taking a collider out: here the whole object is inactive, below only the
    // component is disabled.
    BoxCollider& wall = Box("wall", Vector3(0, 1, 2), Vector3(2, 2, 0.2f));
    wall.gameObject().SetActive(false);
    BoxCollider& off = Box("off", Vector3(0, 1, 3), Vector3(2, 2, 0.2f));
    off.SetEnabled(false);
    Rigidbody& runner = Ball("runner", Vector3(0, 1, 1), Vector3(0, 0, 10));
    Step(30);
    EXPECT_EQ(Heard(runner).collisions, 0);
    // With nothing in the way the runner covers 6 m and ends at z = 7, past both boxes.
    EXPECT_GT(runner.transform().position().z, 4.0f);
    EXPECT_EQ(Heard(off).collisions, 0);
}

// Through the app's own frames: a kicked ball lands on the ground once and its events come once.
TEST_F(PhysicsTest, RunsInTheAppFrame) {
    Box("ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    Rigidbody& rb = Ball("ball", Vector3(0, 1, 0), Vector3(0.0f), true);
    Seconds(2.0);
    // Two seconds hold 100 steps of 0.02 s; one step either way is allowed for how frame times add
    // up.
    EXPECT_NEAR(PhysicsWorld::Get().stepCount(), 100, 1);
    EXPECT_EQ(Heard(rb).collisions, 1);
    EXPECT_NEAR(rb.transform().position().y, kBallRadius, 0.02f);
}

}  // namespace
}  // namespace sh
