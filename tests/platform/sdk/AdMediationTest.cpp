/*
 * Checks the advert life cycle on simulated time: start, load, show, reward, close and banners.
 * The fixture sets short, fixed delays and a certain fill, and Listen writes the notifications
 * into one list, so a test can compare both their kind and their order. Loads and shows are
 * requests whose answers arrive as frames run, which is why the tests advance time before they
 * look. The fill test runs whole apps of its own, because it compares results between seeds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestApp.h"
#include "platform/engine/Random.h"
#include "platform/sdk/AdMediation.h"

namespace sh {
namespace {

const std::string kFull = "00000000000000f5";
const std::string kVideo = "00000000000000e7";

class AdMediationTest : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        Configure(sdk());
    }
    // With these values a load asked for before the start is answered at 1.0 + 0.5 = 1.5 s, and a
    // fill rate of 1.0 makes it succeed. The waits in the tests are chosen just before and just
    // after such moments, so they must change together.
    static void Configure(AdMediation& m) {
        AdMediationSettings& s = m.settings();
        s.startupDelay = 1.0;
        s.loadLatency = 0.5;
        s.fillRate = 1.0;
        s.fullScreenSeconds = 3.0;
        s.videoSeconds = 5.0;
    }
    AdMediation& sdk() { return AdMediation::Current(); }
    // Every notification, in order, as "<unit> <what>".
    void Listen() {
        // The inner handler copies the pointer what, which is fine because the callers below pass
        // string literals that outlive it. The helper itself is gone when Listen returns, so
        // nothing in the handler may refer to its locals.
        auto add = [this](Event<const std::string&>& e, const char* what) {
            e.Add(this, [this, what](const std::string& u) { heard.push_back(u + " " + what); });
        };
        // Same as above for events that also carry a code; the code is dropped, so the list tells
        // that something failed but not why.
        auto addCode = [this](Event<const std::string&, int>& e, const char* what) {
            e.Add(this, [this, what](const std::string& u, int) { heard.push_back(u + " " + what); });
        };
        AdMediation& m = sdk();
        m.OnSdkInitializedEvent.Add(this, [this] { heard.push_back("ready"); });
        add(m.OnInterstitialLoadedEvent, "loaded");
        addCode(m.OnInterstitialLoadFailedEvent, "load failed");
        addCode(m.OnInterstitialAdFailedToDisplayEvent, "display failed");
        add(m.OnInterstitialDisplayedEvent, "displayed");
        add(m.OnInterstitialHiddenEvent, "hidden");
        add(m.OnRewardedAdLoadedEvent, "loaded");
        addCode(m.OnRewardedAdLoadFailedEvent, "load failed");
        addCode(m.OnRewardedAdFailedToDisplayEvent, "display failed");
        add(m.OnRewardedAdDisplayedEvent, "displayed");
        add(m.OnRewardedAdHiddenEvent, "hidden");
        m.OnRewardedAdReceivedRewardEvent.Add(
            this, [this](const std::string& u, const AdReward&) { heard.push_back(u + " reward"); });
    }
    std::vector<std::string> heard;
};

TEST_F(AdMediationTest, StartsAfterItsDelayAndAnswersLoadsAfterTheLatencyBetweenFrames) {
    Listen();
    sdk().InitializeSdk();
    sdk().LoadInterstitial(kFull);  // before the start: answered once the network is up
    EXPECT_TRUE(heard.empty());     // nothing is raised inside a call
    // The clock runs 0.9, 1.1, 1.4, 1.6 s. The start falls at 1.0, between the first two, and the
    // load at 1.5, between the last two: its latency counts from the start, not from the call.
    Seconds(0.9);
    EXPECT_FALSE(sdk().IsInitialized());
    Seconds(0.2);
    EXPECT_EQ(heard, std::vector<std::string>{"ready"});
    Seconds(0.3);
    EXPECT_FALSE(sdk().IsInterstitialReady(kFull));
    Seconds(0.2);
    EXPECT_TRUE(sdk().IsInterstitialReady(kFull));
    EXPECT_EQ(heard.back(), kFull + " loaded");
}

TEST_F(AdMediationTest, AnEmptyNetworkFailsEveryLoad) {
    sdk().settings().fillRate = 0.0;
    Listen();
    sdk().InitializeSdk();
    Seconds(1.1);
    sdk().LoadRewardedAd(kVideo);
    Seconds(0.6);
    EXPECT_EQ(heard.back(), kVideo + " load failed");
    EXPECT_FALSE(sdk().IsRewardedAdReady(kVideo));
    // Nothing was loaded, so showing is answered with a failure notification once a frame has run.
    sdk().ShowRewardedAd(kVideo);
    Frames(1);
    EXPECT_EQ(heard.back(), kVideo + " display failed");
}

// The outcomes of 40 loads at half fill, and the game's next random number afterwards.
struct FillRun {
    std::vector<bool> filled;
    // Drawn after the 40 loads: had the loads taken numbers from the game's stream, this one would
    // differ from a fresh app's.
    float gameRandom;
};
// Runs a complete app with the given seed in its own folder. Both delays are zero, so one frame is
// enough to answer each load. The inner scope ends the app before its folder is removed.
FillRun RunFills(int32_t seed) {
    auto dir = test::MakeTempDir("fill");
    FillRun run;
    {
        AppOptions o = test::TestOptions(dir);
        o.seed = seed;
        App app(o);
        AdMediation& m = app.Get<AdMediation>();
        m.settings().fillRate = 0.5;
        m.settings().loadLatency = 0.0;
        m.settings().startupDelay = 0.0;
        m.InitializeSdk();
        app.RunFrames(1);
        for (int i = 0; i < 40; ++i) {
            m.LoadInterstitial(kFull);
            app.RunFrames(1);
            run.filled.push_back(m.IsInterstitialReady(kFull));
            // A filled advert is shown and hidden at once to use it up; otherwise it could still
            // be ready in the next round and count as another fill.
            if (m.IsInterstitialReady(kFull)) {
                m.ShowInterstitial(kFull);
                m.DeliverHidden(kFull);
            }
        }
        run.gameRandom = Random::value();
    }
    std::filesystem::remove_all(dir);
    return run;
}

TEST(AdMediationFill, RepeatsForASeedAndLeavesTheGameRandomStreamAlone) {
    const FillRun a = RunFills(7), b = RunFills(7), c = RunFills(8);
    EXPECT_EQ(a.filled, b.filled);
    EXPECT_NE(a.filled, c.filled);
    const int fills = static_cast<int>(std::count(a.filled.begin(), a.filled.end(), true));
    // Half of 40 is 20 on average. The accepted 9 to 31 only rules out a fill rate that is plainly
    // ignored.
    EXPECT_GT(fills, 8);
    EXPECT_LT(fills, 32);
    // The game's own stream is where a fresh app with the same seed has it.
    auto dir = test::MakeTempDir("fill");
    float fresh;
    {
        AppOptions o = test::TestOptions(dir);
        o.seed = 7;
        App app(o);
        // As many frames as RunFills ran, 1 after the start and 40 for the loads, so the two apps
        // differ only in their adverts.
        app.RunFrames(41);
        fresh = Random::value();
    }
    std::filesystem::remove_all(dir);
    EXPECT_EQ(a.gameRandom, fresh);
}

TEST_F(AdMediationTest, HeadlessAdvertsCloseByThemselvesAfterTheirLength) {
    Listen();
    sdk().InitializeSdk();
    sdk().LoadInterstitial(kFull);
    sdk().LoadRewardedAd(kVideo);
    Seconds(1.6);
    heard.clear();
    sdk().ShowInterstitial(kFull);
    // The full-screen advert lasts 3.0 s: still up at 2.9, gone at 3.1.
    Seconds(2.9);
    EXPECT_TRUE(sdk().showing());
    Seconds(0.2);
    EXPECT_FALSE(sdk().showing());
    EXPECT_EQ(heard, (std::vector<std::string>{kFull + " displayed", kFull + " hidden"}));

    heard.clear();
    sdk().ShowRewardedAd(kVideo);
    // Just past the video's 5.0 s. Watched to the end it pays, and the reward must be reported
    // before the hiding.
    Seconds(5.1);
    EXPECT_EQ(heard,
              (std::vector<std::string>{kVideo + " displayed", kVideo + " reward", kVideo + " hidden"}));
    EXPECT_EQ(sdk().fullScreenShown(), 1);
    EXPECT_EQ(sdk().videosShown(), 1);
}

TEST_F(AdMediationTest, TheCloseControlWakesAfterTheWaitAndAVideoClosedEarlyPaysNothing) {
    sdk().settings().closesByItself = false;  // as in a window
    Listen();
    sdk().InitializeSdk();
    sdk().LoadInterstitial(kFull);
    sdk().LoadRewardedAd(kVideo);
    Seconds(1.6);
    heard.clear();
    sdk().ShowInterstitial(kFull);
    Seconds(1.0);
    EXPECT_FALSE(sdk().closeActive());
    // Too early, after 1 s of the advert: the call has no effect.
    sdk().Close();
    EXPECT_TRUE(sdk().showing());
    // Far beyond the 3 s length, to show that without closesByItself the end of the advert does
    // not hide it.
    Seconds(10.0);
    EXPECT_TRUE(sdk().showing());  // waits for the player
    EXPECT_TRUE(sdk().closeActive());
    sdk().Close();
    EXPECT_FALSE(sdk().showing());

    heard.clear();
    sdk().ShowRewardedAd(kVideo);
    // The control is already awake 2 s into a 5 s video, with 5 - 2 = 3 s left. Closing now hides
    // the video, and no reward appears in the list.
    Seconds(2.0);
    EXPECT_TRUE(sdk().closeActive());
    EXPECT_NEAR(sdk().SecondsLeft(), 3.0, 0.05);
    sdk().Close();
    EXPECT_EQ(heard, (std::vector<std::string>{kVideo + " displayed", kVideo + " hidden"}));
}

TEST_F(AdMediationTest, ABannerComesOnlyOnceCreatedAndShown) {
    // A show before the banner exists is not remembered: creating it afterwards leaves it hidden
    // until the next show.
    sdk().ShowBanner("b");
    EXPECT_FALSE(sdk().IsBannerVisible("b"));
    sdk().CreateBanner("b", BannerPosition::BottomCenter);
    EXPECT_FALSE(sdk().IsBannerVisible("b"));
    sdk().ShowBanner("b");
    EXPECT_TRUE(sdk().IsBannerVisible("b"));
    sdk().HideBanner("b");
    EXPECT_FALSE(sdk().IsBannerVisible("b"));
}

}  // namespace
}  // namespace sh
