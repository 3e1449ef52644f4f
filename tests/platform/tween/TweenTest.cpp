/*
 * Checks the easing curves, and the tweens that drive values, positions, colours and alpha over
 * simulated time. The curve test calls Evaluate directly; the others start tweens on objects in
 * the test world, advance the app with Seconds or Frames, and then read what the callbacks,
 * transforms or colours show. Tween::Count tells whether an object still has a tween waiting or
 * running. The waits are picked against delay plus duration, so changing a time means working out
 * the later waits and expected values again.
 */
#include <cmath>
#include <vector>

#include "TestApp.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UISprite.h"

namespace sh {
namespace {

TEST(EaseTest, KnownPoints) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Expected values come from the curve formulas: OutQuartic at 0.25 is 1 - 0.75^4 = 0.68359375,
    // and OutExpo at 0.1 is 1 - 2^(-10 * 0.1) = 0.5. Default must give the same as OutExpo there.
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},
        {Ease::InQuadratic, 0.5f, 0.25f},
        {Ease::InQuadratic, 0.8f, 0.64f},
        {Ease::OutQuartic, 0.5f, 0.9375f},
        {Ease::OutQuartic, 0.25f, 0.68359375f},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutExpo, 0.1f, 0.5f},
        {Ease::Default, 0.1f, 0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << static_cast<int>(c.ease) << " at " << c.t;
    }
    for (Ease e :
         {Ease::Linear, Ease::InQuadratic, Ease::OutQuartic, Ease::OutExpo, Ease::InOutSine, Ease::Default}) {
        EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);  // exact, so a tween lands on its target
        // Input past the end is held at 1, so a frame that oversteps the duration cannot overshoot
        // the target.
        EXPECT_EQ(Evaluate(e, 1.5f), 1.0f);
    }
}

class TweenTest : public test::AppTest {
  protected:
    GameObject& Host(const char* name = "Host") { return world().CreateObject(name); }
};

TEST_F(TweenTest, ValueTweenWaitsItsDelayReportsValuesAndCompletesOnce) {
    GameObject& host = Host();
    std::vector<float> values;
    int completed = 0;
    double completedAt = -1.0;
    TweenParams p;
    p.time = 1.0f;
    p.delay = 0.5f;
    p.ease = Ease::Linear;
    p.onUpdate = [&](float v) { values.push_back(v); };
    p.onComplete = [&] {
        ++completed;
        completedAt = Time::time;
    };
    Tween::Value(host, 2.0f, 10.0f, p);
    EXPECT_EQ(Tween::Count(host), 1);

    // Still inside the 0.5 s delay, during which onUpdate must not be called, not even with the
    // start value.
    Seconds(0.45);
    EXPECT_TRUE(values.empty());
    // One second in all, less the 0.5 s delay, is half the duration: 2 + (10 - 2) * 0.5 = 6. The
    // 0.2 margin covers a frame of 1/60 s, worth 8 / 60 = 0.13.
    Seconds(0.55);
    ASSERT_FALSE(values.empty());
    EXPECT_NEAR(values.back(), 6.0f, 0.2f);  // half way through its second

    Seconds(1.0);
    EXPECT_EQ(completed, 1);
    // Due at delay plus duration, 0.5 + 1.0 = 1.5 s, give or take one frame.
    EXPECT_NEAR(completedAt, 1.5, 1.0 / 60 + 1e-6);
    EXPECT_EQ(values.back(), 10.0f);
    for (size_t i = 1; i < values.size(); ++i) EXPECT_GE(values[i], values[i - 1]);
    EXPECT_GE(values.front(), 2.0f);
    EXPECT_EQ(Tween::Count(host), 0);
}

TEST_F(TweenTest, ColourValueTweenEndsOnItsTarget) {
    GameObject& host = Host();
    // Starts at a value outside the tween's range, so the checks below fail if the callback never
    // runs.
    Color last{-1.0f};
    TweenParams p;
    p.time = 0.3f;
    Tween::ValueColor(host, Color(0.5f, 0.5f, 0.5f, 0.0f), Color(0.5f, 0.5f, 0.5f, 0.5f), p,
                      [&](const Color& c) { last = c; });
    Seconds(0.1);
    EXPECT_GT(last.a, 0.0f);
    EXPECT_LT(last.a, 0.5f);
    // Both ends share the same red, so only alpha may change on the way.
    EXPECT_FLOAT_EQ(last.r, 0.5f);
    Seconds(0.3);
    EXPECT_EQ(last, Color(0.5f, 0.5f, 0.5f, 0.5f));
}

TEST_F(TweenTest, RealTimeTweensRunDuringAPauseWhileScaledOnesFreeze) {
    GameObject& real = Host("Real");
    GameObject& scaled = Host("Scaled");
    TweenParams p;
    p.time = 0.5f;
    p.ease = Ease::Linear;
    p.realTime = true;
    Tween::MoveTo(real, Vector3(2.1f, 0.0f, 0.0f), p);
    // The same params are reused for the second tween; the first must go on in real time
    // regardless of this change.
    p.realTime = false;
    Tween::MoveTo(scaled, Vector3(2.1f, 0.0f, 0.0f), p);

    // Almost stopped rather than zero: one real second adds about 1e-11 s of scaled time, which
    // moves the scaled object only some 4e-11 units.
    Time::timeScale = 1e-11f;
    Seconds(1.0);
    EXPECT_EQ(real.transform().position(), Vector3(2.1f, 0.0f, 0.0f));
    EXPECT_LT(scaled.transform().position().x, 1e-6f);
    EXPECT_EQ(Tween::Count(scaled), 1);

    Time::timeScale = 1.0f;
    Seconds(0.6);
    EXPECT_EQ(scaled.transform().position(), Vector3(2.1f, 0.0f, 0.0f));
}

TEST_F(TweenTest, PositionTweenFollowsOutQuarticAndALaterOneTakesOver) {
    GameObject& panel = Host();
    panel.transform().SetPosition({0.0f, 1.0f, 0.0f});
    TweenParams show;
    show.time = 1.0f;
    show.ease = Ease::OutQuartic;
    show.realTime = true;
    Tween::MoveTo(panel, Vector3(0.0f, 1.0f + 2.1f, 0.0f), show);
    Seconds(0.5);
    EXPECT_NEAR(panel.transform().position().y, 1.0f + 2.1f * 0.9375f, 1e-3f);

    // Hidden again before the fly-in is over: the fly-out starts from where the element is.
    TweenParams hide = show;
    // Copied from the fly-in, so this one runs in real time too.
    hide.ease = Ease::InQuadratic;
    hide.time = 0.4f;
    hide.delay = 0.1f;
    Tween::MoveTo(panel, Vector3(0.0f, 1.0f, 0.0f), hide);
    // The fly-in goes on through the 0.1 s delay and is left at 0.6 of its second, y = 1 + 2.1 *
    // 0.9744 = 3.046. The next 0.2 s are half of the fly-out, where InQuadratic gives 0.25, so y
    // is about 2.535.
    Seconds(0.1 + 0.2);
    // The fly-in would have 0.2 s left at this point, so a count of one means the later tween
    // replaced it.
    EXPECT_EQ(Tween::Count(panel), 1);
    const float at = 1.0f + 2.1f * Evaluate(Ease::OutQuartic, 0.6f);  // where the fly-in was left
    EXPECT_NEAR(panel.transform().position().y, at + (1.0f - at) * 0.25f, 0.02f);
    Seconds(1.0);
    EXPECT_EQ(panel.transform().position(), Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(Tween::Count(panel), 0);
}

TEST_F(TweenTest, TweenPausesWithAnInactiveHostAndDiesWithIt) {
    GameObject& host = Host();
    int updates = 0, completed = 0;
    TweenParams p;
    p.time = 1.0f;
    p.onUpdate = [&](float) { ++updates; };
    p.onComplete = [&] { ++completed; };
    Tween::Value(host, 0.0f, 1.0f, p);
    Seconds(0.2);
    host.SetActive(false);
    // Taken after the host is switched off, so a single further update would show.
    const int before = updates;
    Seconds(2.0);
    EXPECT_EQ(updates, before);
    EXPECT_EQ(completed, 0);

    host.SetActive(true);
    // Only 0.4 s of active time has passed in all, so the tween is unfinished when its host is
    // destroyed and the 2 s after that would be enough to complete it.
    Seconds(0.2);
    EXPECT_GT(updates, before);
    world().Destroy(&host);
    Seconds(2.0);
    EXPECT_EQ(completed, 0);

    GameObject& other = Host("Other");
    Tween::Value(other, 0.0f, 1.0f, p);
    // Stopping drops the tween without calling onComplete.
    Tween::Stop(other);
    Seconds(2.0);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(Tween::Count(other), 0);
}

TEST_F(TweenTest, ShakeStaysWithinItsAmountAndRestoresTheStartPosition) {
    GameObject& cam = Host("Main Camera");
    const Vector3 rest(0.0f, 1.35f, -2.8f);
    cam.transform().SetPosition(rest);
    // Shakes for 0.5 s after a delay of 0.08 s, by at most 0.03 on x and y.
    Tween::ShakePosition(cam, Vector3(0.03f, 0.03f, 0.0f), 0.5f, 0.08f);
    Seconds(0.05);
    EXPECT_EQ(cam.transform().position(), rest);  // still in its delay

    // Gathered over several frames, because one random offset may happen to be close to nothing.
    bool moved = false;
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        const Vector3 d = cam.transform().position() - rest;
        EXPECT_LE(std::abs(d.x), 0.03f + 1e-6f);
        EXPECT_LE(std::abs(d.y), 0.03f + 1e-6f);
        // An axis with a zero amount must not move at all, hence the exact comparison.
        EXPECT_EQ(d.z, 0.0f);
        moved = moved || d != Vector3(0.0f);
    }
    EXPECT_TRUE(moved);

    // A second shake while the first runs still comes to rest at the true start.
    Tween::ShakePosition(cam, Vector3(0.01f, 0.01f, 0.0f), 0.8f, 0.0f);
    Seconds(1.0);
    // Had the second shake taken the shaken position as its start, the camera would end slightly
    // off its place.
    EXPECT_EQ(cam.transform().position(), rest);
    EXPECT_EQ(Tween::Count(cam), 0);
}

TEST_F(TweenTest, FadesReachRenderersAndWidgetsOfTheChildren) {
    GameObject& mark = Host("HintPoint");
    auto& mesh = mark.AddComponent<MeshRenderer>();
    // Its alpha differs from the sprite's, so the fade-in has to bring back 0.8 here and 1.0
    // there, not one shared value.
    mesh.material().SetColor("_Color", Color(1.0f, 0.2f, 0.2f, 0.8f));
    GameObject& child = world().CreateObject("Label", &mark.transform());
    auto& sprite = child.AddComponent<UISprite>();
    sprite.color = Color(0.0f, 1.0f, 0.0f, 1.0f);

    TweenParams in;
    in.time = 0.2f;
    Tween::FadeFrom(mark, 0.0f, in);
    TweenParams out;
    out.time = 1.0f;
    out.delay = 0.2f;
    // The delay equals the length of the fade-in, so the two run one after the other. Started
    // while alpha is already 0, it must not cut the fade-in short.
    Tween::FadeTo(mark, 0.0f, out);
    EXPECT_EQ(mesh.material().color().a, 0.0f);  // hidden from the start
    EXPECT_EQ(sprite.color.a, 0.0f);

    Seconds(0.19);  // the fade-in all but done, the fade-out not begun
    EXPECT_NEAR(mesh.material().color().a, 0.8f, 0.02f);
    EXPECT_NEAR(sprite.color.a, 1.0f, 0.02f);
    // 1.24 s in all, just past the 1.2 s at which the fade-out ends.
    Seconds(1.05);
    EXPECT_EQ(mesh.material().color(), Color(1.0f, 0.2f, 0.2f, 0.0f));  // colour kept, alpha gone
    EXPECT_EQ(sprite.color, Color(0.0f, 1.0f, 0.0f, 0.0f));

    TweenParams paint;
    paint.time = 0.1f;
    // Unlike a fade, this replaces the whole colour, so alpha comes back from 0 to 1 as well.
    Tween::ColorTo(mark, Color(0.1f, 0.2f, 0.3f, 1.0f), paint);
    Seconds(0.2);
    EXPECT_EQ(sprite.color, Color(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(mesh.material().color(), Color(0.1f, 0.2f, 0.3f, 1.0f));
}

}  // namespace
}  // namespace sh
