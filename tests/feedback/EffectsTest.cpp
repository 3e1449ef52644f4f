/*
 * Tests the small timed components that effects are built from: removal after a delay, growing,
 * turning, fading and the pulse. Each test puts one on a bare object, lets time pass with Seconds
 * or Frames and samples the result at moments chosen inside or just beyond a phase. Several slow
 * the game clock almost to a stop to tell components that follow game time from the one that runs
 * in real time.
 */
#include "TestApp.h"
#include "feedback/AutoDestroy.h"
#include "feedback/EffectPulse.h"
#include "feedback/FadeInOut.h"
#include "feedback/Rotate.h"
#include "feedback/ScaleOnEnable.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/UILabel.h"

namespace sh::test {
namespace {

class EffectsTest : public AppTest {
  protected:
    GameObject& Make(const char* name) { return world().CreateObject(name); }
    // Not quite zero: two real seconds still add 2e-11 s of game time, far too little to move a
    // timer or an angle visibly.
    static void Pause() { Time::timeScale = 1e-11f; }
};

TEST_F(EffectsTest, AutoDestroyStartsAFullDelayEachTimeItIsEnabled) {
    GameObject& go = Make("Effect");
    go.AddComponent<AutoDestroy>();  // 2 s
    Handle<GameObject> effect = &go;
    Seconds(1.5);
    go.SetActive(false);
    go.SetActive(true);
    // This comes to 3.4 s after the first enabling, so a delay still running from then would have
    // ended. Counted from the second enabling it is 1.9 s of 2, and the next 0.2 s completes it.
    Seconds(1.9);
    EXPECT_TRUE(effect);
    Seconds(0.2);
    EXPECT_FALSE(effect);
}

TEST_F(EffectsTest, AutoDestroyWaitsOutAPause) {
    world().BeginBuild();
    Handle<GameObject> effect = &Make("Effect");
    effect->AddComponent<AutoDestroy>().destroyAfterSeconds = 0.5f;
    world().EndBuild();
    Pause();
    // Four times the delay in real time, yet next to nothing in game time. Once the clock runs
    // again, 0.6 s is enough for the 0.5 s delay.
    Seconds(2.0);
    EXPECT_TRUE(effect);
    Time::timeScale = 1.0f;
    Seconds(0.6);
    EXPECT_FALSE(effect);
}

TEST_F(EffectsTest, ScaleOnEnableGrowsInRealTimeDuringAPause) {
    Pause();
    GameObject& go = Make("Banner");
    auto& grow = go.AddComponent<ScaleOnEnable>();
    grow.from = Vector3(0.0f);
    grow.to = Vector3(2.0f);
    grow.time = 1.0f;
    // The growth begins when the object is enabled, so it is switched off and on once the fields
    // are set. The starting size applies at once, without waiting for a frame.
    go.SetActive(false);
    go.SetActive(true);
    EXPECT_EQ(go.transform().localScale(), Vector3(0.0f));
    Seconds(0.5);
    // Halfway through one second from 0 to 2 gives 1. After 1.1 s in all, the size must be exactly
    // the target, with no overshoot.
    EXPECT_NEAR(go.transform().localScale().x, 1.0f, 0.05f);
    Seconds(0.6);
    EXPECT_EQ(go.transform().localScale(), Vector3(2.0f));

    go.SetActive(false);
    go.SetActive(true);  // shown again: grows again from the start
    EXPECT_EQ(go.transform().localScale(), Vector3(0.0f));
}

TEST_F(EffectsTest, RotateSpinsAHundredDegreesASecondAndStopsInPause) {
    GameObject& go = Make("Coin");
    go.transform().SetEulerAngles({10.0f, 20.0f, 0.0f});
    go.AddComponent<Rotate>();
    Frames(1);  // Start records the angles
    const float y0 = go.transform().eulerAngles().y;
    Seconds(0.5);
    // Half a second at 100 degrees a second is 50; the margin allows for whole frames. The tilt
    // about x must stay as it was set.
    EXPECT_NEAR(go.transform().eulerAngles().y - y0, 50.0f, 2.0f);
    EXPECT_NEAR(go.transform().eulerAngles().x, 10.0f, 0.01f);
    Pause();
    const float paused = go.transform().eulerAngles().y;
    Seconds(1.0);
    EXPECT_NEAR(go.transform().eulerAngles().y, paused, 0.001f);
}

TEST_F(EffectsTest, ParticleAndTrailTintsFadeInThenOut) {
    GameObject& go = Make("Spark");
    ParticleSystem::AddTo(go, Material(Color(1.0f), ShaderKind::Additive));
    auto& fade = go.AddComponent<FadeInOutParticle>();
    fade.fadeInTime = 0.1f;
    fade.fadeInDuration = 0.2f;
    fade.fadeOutTime = 0.5f;
    fade.fadeOutDuration = 0.2f;
    GameObject& trailGo = Make("Trail");
    auto& trail = trailGo.AddComponent<TrailRenderer>();
    auto& trailFade = trailGo.AddComponent<FadeInOutTrail>();
    trailFade.fadeInTime = 0.1f;
    trailFade.fadeInDuration = 0.2f;
    trailFade.fadeOutTime = 0.5f;
    trailFade.fadeOutDuration = 0.2f;
    const Renderer& sparks = *go.GetComponent<ParticleSystemRenderer>();

    // Both fades rise from 0.1 to 0.3 s and fall from 0.5 to 0.7 s. The samples at 0.15, 0.35 and
    // 0.85 s therefore land in the rise, on the level stretch and after the fall. Only alpha
    // moves; the other channels rest at 0.5.
    Seconds(0.15);  // into the fade-in
    EXPECT_GT(sparks.material().GetColor("_TintColor").a, 0.0f);
    EXPECT_LT(sparks.material().GetColor("_TintColor").a, 0.5f);
    Seconds(0.2);
    EXPECT_EQ(sparks.material().GetColor("_TintColor"), Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(trail.material().GetColor("_TintColor"), Color(0.5f, 0.5f, 0.5f, 0.5f));
    Seconds(0.5);
    EXPECT_EQ(sparks.material().GetColor("_TintColor"), Color(0.5f, 0.5f, 0.5f, 0.0f));
    EXPECT_EQ(trail.material().GetColor("_TintColor"), Color(0.5f, 0.5f, 0.5f, 0.0f));
}

TEST_F(EffectsTest, FadeInOutShowsThenHidesTheObject) {
    GameObject& go = Make("Label");
    auto& label = go.AddComponent<UILabel>();
    auto& fade = go.AddComponent<FadeInOut>();
    fade.fadeInTime = 0.0f;
    fade.fadeInDuration = 0.2f;
    fade.fadeOutTime = 0.5f;
    fade.fadeOutDuration = 0.2f;
    Frames(1);
    // One frame is short against the 0.2 s fade-in, so the label is still mostly transparent. The
    // later samples fall between the two fades and after the second.
    EXPECT_LT(label.alpha(), 0.5f);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(label.alpha(), 1.0f);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(label.alpha(), 0.0f);
}

// More renderers than the pulse keeps inline, on the object and its children: each fades, a hidden
// child is left alone, and one taken away mid-flash is skipped.
TEST_F(EffectsTest, APulseFadesEveryRendererUnderItAndSkipsOneTakenAway) {
    world().BeginBuild();
    GameObject& root = Make("Flash");
    // Handles, because one of these renderers is destroyed below and its entry must then test
    // false. Index 0 is the root's own renderer and 1 to 6 are the children's, seven in all.
    std::vector<Handle<MeshRenderer>> shown;
    shown.emplace_back(&root.AddComponent<MeshRenderer>());
    for (int i = 0; i < 6; ++i) {
        GameObject& child = Make("Part");
        child.transform().SetParent(&root.transform(), false);
        shown.emplace_back(&child.AddComponent<MeshRenderer>());
    }
    GameObject& hidden = Make("Hidden");
    hidden.transform().SetParent(&root.transform(), false);
    hidden.SetActive(false);
    auto& left = hidden.AddComponent<MeshRenderer>();
    // A known full alpha, so the last check can tell that the pulse did not touch the hidden
    // child.
    left.material().SetColor(Color(1, 1, 1, 1));
    auto& pulse = root.AddComponent<EffectPulse>();
    pulse.life = 1.0f;
    world().EndBuild();
    world().Destroy(shown[5].get());
    Seconds(0.5);
    for (size_t i = 0; i < shown.size(); ++i) {
        if (i == 5) {
            EXPECT_FALSE(shown[i]);
            continue;
        }
        // Half of the one-second life has passed, so half of the alpha is left.
        EXPECT_NEAR(shown[i]->material().color().a, 0.5f, 0.05f) << "renderer " << i;
    }
    EXPECT_FLOAT_EQ(left.material().color().a, 1.0f);
}

}  // namespace
}  // namespace sh::test
