/*
 * Checks a particle system's emission, lifetimes, bursts, cap, time scaling, gravity, simulation
 * spaces, cone shape and buffer inside a running test app. Each test builds its system through
 * Make, then advances the app with Seconds or Frames, or calls Emit for an exact number at once,
 * and reads the particles back. The expected numbers are worked out from the settings, so a
 * changed rate, lifetime or burst needs new expectations too.
 */
#include "platform/render/ParticleSystem.h"

#include "TestApp.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace sh {
namespace {

class ParticleSystemTest : public test::AppTest {
  protected:
    // Runs setup between BeginBuild and EndBuild, so the settings are in place before the build
    // closes. No Play call is needed: the first test expects the system to be playing as soon as
    // this returns.
    ParticleSystem& Make(const std::function<void(ParticleSystem&)>& setup) {
        GameObject& go = world().CreateObject("Effect");
        world().BeginBuild();
        ParticleSystem& ps = ParticleSystem::AddTo(go, Material(Color(1.0f), ShaderKind::Additive));
        setup(ps);
        world().EndBuild();
        return ps;
    }
};

TEST_F(ParticleSystemTest, EmitsAtItsRateAndParticlesDieAfterTheirLifetime) {
    ParticleSystem& ps = Make([](ParticleSystem& p) {
        p.rateOverTime = 20.0f;
        p.startLifetime = 0.5f;
        p.startSpeed = 2.0f;
    });
    ASSERT_TRUE(ps.isPlaying());
    // Twice the lifetime, so births and deaths balance: 20 per second × 0.5 s = 10 alive, give or
    // take the one at the edge of a frame.
    Seconds(1.0);
    // Steady state: rate × lifetime alive.
    EXPECT_NEAR(ps.particleCount(), 10, 1);
    for (const Particle& p : ps.particles()) EXPECT_LT(p.age, 0.5f);

    ps.Stop();
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(ps.IsAlive());  // stopped emitting, the last particles run out
    Seconds(0.6);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.IsAlive());

    ps.Play();
    Seconds(0.25);
    EXPECT_GT(ps.particleCount(), 0);
    ps.Stop(true);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleSystemTest, OneShotBurstFinishesByItselfAndRespectsTheCap) {
    ParticleSystem& ps = Make([](ParticleSystem& p) {
        p.loop = false;
        p.duration = 0.3f;
        p.rateOverTime = 0.0f;
        p.bursts = {{0.0f, 30}, {0.2f, 30}};
        p.maxParticles = 40;
        p.startLifetime = MinMax(0.4f, 0.8f);
    });
    Frames(1);
    EXPECT_EQ(ps.particleCount(), 30);
    // The burst at 0.2 s asks for 30 but finds room for 40 - 30 = 10. The shortest lifetime is 0.4
    // s, so none of the first 30 has gone yet.
    Seconds(0.3);                       // past the duration, before the first particles die
    EXPECT_EQ(ps.particleCount(), 40);  // the second burst is cut at the cap
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying());
    // The last particles are born at 0.2 s and live at most 0.8 s, so by about 1.3 s none is left.
    Seconds(1.0);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticleSystemTest, RunsOnScaledTimeWithGravityAndStaysInTheWorldWhenAsked) {
    ParticleSystem& world = Make([](ParticleSystem& p) {
        p.simulationSpace = SimulationSpace::World;
        p.shape = ParticleShape::Point;
        p.gravityModifier = 1.0f;
        p.startSpeed = 0.0f;
        p.rateOverTime = 0.0f;
        p.startLifetime = 10.0f;
    });
    ParticleSystem& local = Make([](ParticleSystem& p) {
        p.shape = ParticleShape::Point;
        p.startSpeed = 0.0f;
        p.rateOverTime = 0.0f;
        p.startLifetime = 10.0f;
    });
    world.Emit(1);
    local.Emit(1);

    // Tiny but not zero, so the checks allow a tolerance: one real second adds about 1e-11 s of
    // age.
    Time::timeScale = 1e-11f;  // the game's pause
    Seconds(1.0);
    EXPECT_NEAR(world.particles()[0].age, 0.0f, 1e-6f);
    EXPECT_NEAR(world.particles()[0].position.y, 0.0f, 1e-6f);

    Time::timeScale = 1.0f;
    Seconds(1.0);
    EXPECT_NEAR(world.particles()[0].velocity.y, -9.81f, 0.2f);
    // Falling from rest for 1 s covers about 9.81 / 2 = 4.9 units; the bound of 4 leaves room for
    // the frame steps.
    EXPECT_LT(world.particles()[0].position.y, -4.0f);

    // Moving the emitters: world particles stay behind, local ones move with their object.
    world.transform().SetPosition({5, 0, 0});
    local.transform().SetPosition({5, 0, 0});
    Frames(1);
    EXPECT_NEAR(world.particles()[0].position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(local.particles()[0].position.x, 0.0f, 1e-5f);  // local coordinates: still at the object
    EXPECT_NEAR(local.transform().TransformPoint(local.particles()[0].position).x, 5.0f, 1e-5f);
}

TEST_F(ParticleSystemTest, ConeShapeEmitsForwardWithinItsAngle) {
    ParticleSystem& ps = Make([](ParticleSystem& p) {
        p.angle = 30.0f;
        p.radius = 0.1f;
        p.rateOverTime = 0.0f;
        p.startSpeed = 1.0f;
    });
    ps.Emit(200);
    // Half a degree of slack over the 30 set above. The cosine shrinks as the angle grows, so a
    // direction inside the cone has a z of at least this.
    float cosLimit = std::cos(30.5f * Mathf::Deg2Rad);
    for (const Particle& p : ps.particles()) {
        Vector3 dir = glm::normalize(p.velocity);
        EXPECT_GE(dir.z, cosLimit);
        EXPECT_LE(glm::length(Vector2(p.position)), 0.1f + 1e-5f);
    }
}

TEST_F(ParticleSystemTest, KeepsItsBufferOnceWarmed) {
    ParticleSystem& ps = Make([](ParticleSystem& p) {
        p.rateOverTime = 200.0f;
        p.startLifetime = MinMax(0.2f, 0.6f);
    });
    // Longer than the longest lifetime of 0.6 s, so the count has levelled off before the buffer
    // is noted.
    Seconds(1.0);
    const Particle* buffer = ps.particles().data();
    size_t capacity = ps.particles().capacity();
    Seconds(3.0);
    EXPECT_EQ(ps.particles().data(), buffer);
    EXPECT_EQ(ps.particles().capacity(), capacity);
}

}  // namespace
}  // namespace sh
