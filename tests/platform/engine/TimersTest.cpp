/*
 * Checks what depends on the passing of time: delayed calls, routines and delayed destruction, run
 * on a component in a test app that is moved on by Frames() or Seconds(). Further tests cover
 * repeatable random numbers, the reset of static values when an app starts, and the log file being
 * set aside when it has grown long.
 */
#include <fstream>
#include <vector>

#include "TestApp.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace sh {
namespace {

class Plain : public Component {};

class TimersTest : public test::AppTest {
  protected:
    // The world owns the component, so the reference is good only until its object is destroyed.
    Plain& NewComponent(const char* name = "Host") {
        return world().CreateObject(name).AddComponent<Plain>();
    }
};

TEST_F(TimersTest, DelayedCallsRunOnScaledTimeInOrderAndCanBeCancelled) {
    Plain& c = NewComponent();
    std::vector<int> order;
    // Asked for in the wrong order on purpose: the due time decides, not the order of the calls.
    c.Invoke("Second", 0.5f, [&] { order.push_back(2); });
    c.Invoke("First", 0.25f, [&] { order.push_back(1); });
    c.Invoke("Cancelled", 0.3f, [&] { order.push_back(99); });
    EXPECT_TRUE(c.IsInvoking("Cancelled"));
    c.CancelInvoke("Cancelled");
    EXPECT_FALSE(c.IsInvoking("Cancelled"));
    EXPECT_TRUE(c.IsInvoking());
    Seconds(0.2);
    EXPECT_TRUE(order.empty());
    // Makes 0.6 s in all, past both the 0.25 s and the 0.5 s call.
    Seconds(0.4);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_FALSE(c.IsInvoking());
}

TEST_F(TimersTest, PausedTimeScaleFreezesDelayedCallsButNotRealTimeRoutines) {
    Plain& c = NewComponent();
    int scaledCalls = 0, realSteps = 0, scaledSteps = 0;
    c.Invoke("Kicked", 0.75f, [&] { ++scaledCalls; });
    // The counter comes in as a parameter because the lambda is a temporary: a capture would be
    // gone by the time the routine resumes, while the reference is kept in the routine's own
    // frame.
    c.StartCoroutine([](int& steps) -> Routine {
        co_await WaitForSecondsRealtime(1.0f);
        ++steps;
    }(realSteps));
    c.StartCoroutine([](int& steps) -> Routine {
        co_await WaitForSeconds(1.0f);
        ++steps;
    }(scaledSteps));
    Time::timeScale = 1e-11f;
    // At this scale 30 real seconds add about 3e-10 scaled seconds, far from the 0.75 and 1 that
    // are waited for.
    Seconds(30);
    EXPECT_EQ(scaledCalls, 0);
    EXPECT_EQ(scaledSteps, 0);
    EXPECT_EQ(realSteps, 1);
    Time::timeScale = 1.0f;
    Seconds(1.1);
    EXPECT_EQ(scaledCalls, 1);
    EXPECT_EQ(scaledSteps, 1);
}

TEST_F(TimersTest, DelayedCallsDieWithTheirComponentAndOneCallCanCancelAnotherDueTogether) {
    Plain& doomed = NewComponent("Doomed");
    int calls = 0;
    doomed.Invoke("SelfDestroy", 0.1f, [&] { ++calls; });
    Destroy(&doomed.gameObject());
    Plain& c = NewComponent();
    // A and B fall due in the same frame. A was asked for first and runs first, so B must be
    // dropped although its time has come.
    c.Invoke("A", 0.1f, [&] { c.CancelInvoke("B"); });
    c.Invoke("B", 0.1f, [&] { ++calls; });
    Seconds(0.5);
    EXPECT_EQ(calls, 0);
}

// Never ends by itself, so n has to outlive the routine or the routine has to be stopped first.
Routine Counter(int& n) {
    for (;;) {
        ++n;
        co_await NextFrame();
    }
}

TEST_F(TimersTest, RoutinesRunAtOnceThenOncePerFrameAndStopWithTheirObject) {
    Plain& c = NewComponent();
    int n = 0;
    c.StartCoroutine(Counter(n));
    EXPECT_EQ(n, 1);  // up to its first wait right away
    Frames(3);
    EXPECT_EQ(n, 4);
    c.gameObject().SetActive(false);  // deactivation stops routines
    Frames(3);
    EXPECT_EQ(n, 4);
    c.gameObject().SetActive(true);
    c.StartCoroutine(Counter(n));
    Frames(2);
    // 4, plus 1 at the start, plus 2 frames. Had the routine stopped by deactivation come back to
    // life, it would be 9.
    EXPECT_EQ(n, 7);
    c.StopAllCoroutines();
    Frames(2);
    EXPECT_EQ(n, 7);
    c.StartCoroutine(Counter(n));
    Destroy(&c.gameObject());
    Frames(3);
    EXPECT_EQ(n, 9);  // one more step in the frame of the destroy, then none
}

TEST_F(TimersTest, DelayedDestroyUsesScaledTime) {
    GameObject& go = world().CreateObject("Label");
    world().DestroyAfter(&go, 1.0f);
    Handle<GameObject> h(&go);
    Seconds(0.9);
    EXPECT_TRUE(h);
    Seconds(0.2);
    EXPECT_FALSE(h);
}

TEST(RandomTest, RangesKeepTheirEndsAndSeedsRepeat) {
    Random::InitState(42);
    std::vector<float> first;
    bool sawLow = false;
    for (int i = 0; i < 20000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        sawLow |= v == 0;
        float f = Random::Range(-2.0f, 2.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 2.0f);
        if (i < 5) first.push_back(f);
    }
    EXPECT_TRUE(sawLow);
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::InitState(42);
    for (int i = 0; i < 5; ++i) {
        // The result is not needed, but the draw is: it keeps the generator in step with the first
        // loop, which took an int before each float.
        Random::Range(0, 3);
        EXPECT_EQ(Random::Range(-2.0f, 2.0f), first[static_cast<size_t>(i)]);
    }
}

TEST(StaticsTest, EveryAppStartsFromInitialValues) {
    auto dir = test::MakeTempDir();
    {
        App app(test::TestOptions(dir));
        Time::timeScale = 0.5f;
        app.RunFrames(3);
        // The scope ends the first app with changed values left behind, so the second one has
        // something to reset.
        EXPECT_EQ(Time::frameCount, 3);
    }
    App app(test::TestOptions(dir));
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(Time::frameCount, 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sh

namespace sh {
namespace {

TEST(LogFileTest, ALongLogIsSetAsideAtStartAndANewOneBegins) {
    auto dir = test::MakeTempDir("log");
    {
        // The inner scope closes the file, so its full 5 MiB are on disk before the app looks at
        // it.
        std::ofstream big(dir / "safehands.log");
        big << std::string(5u << 20, 'x');
    }
    auto options = test::TestOptions(dir);
    options.logFile = true;
    {
        // The app has to be gone before the sizes are read, so that its log is written out.
        App app(options);
        Debug::Log("a fresh start");
    }
    // 5 << 19 is half of the 5 MiB written above, so the old log must have been moved over and not
    // just begun anew.
    EXPECT_GT(std::filesystem::file_size(dir / "safehands.log.1"), 5u << 19);
    EXPECT_LT(std::filesystem::file_size(dir / "safehands.log"), 1000u);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sh
