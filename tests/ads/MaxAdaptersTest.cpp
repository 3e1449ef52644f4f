/*
 * Checks how the advert adapters turn the mediation service's notifications into loads, retries,
 * banner changes and events. A test builds the manager first and then reports the service as
 * started; after that it delivers loads, failures or closings by hand, or calls the manager. The
 * effect is read from the request count, the unit's state, the banner, the events or the captured
 * log.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AdsFixture.h"
#include "platform/engine/Time.h"

namespace sh {
namespace {

using test::AdsTest;

// A format adapter as the back-off test sees it: its unit and how to fail or fill a load.
struct FormatCase {
    const char* name;
    // A pointer to member, applied to the fixture's units inside the loop, so the table needs no
    // unit ids of its own.
    std::string AdSettings::*unit;
    std::function<int(AD&)> retry;
};

TEST_F(AdsTest, FailedLoadsAreRetriedAfterDoublingWaitsUpTo64SecondsAndALoadResetsThem) {
    const FormatCase cases[] = {
        {"full-screen", &AdSettings::fullScreenUnit,
         [](AD& ad) { return ad.GetComponent<MaxInterstitialImpl>()->retryAttempt(); }},
        {"video", &AdSettings::rewardedUnit,
         [](AD& ad) { return ad.GetComponent<MaxRewardVideoImpl>()->retryAttempt(); }},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        Relaunch();
        sdk().settings().manual = true;
        AD& ad = Build();
        sdk().DeliverSdkInitialized();
        const std::string unit = units.*c.unit;
        // Seconds of game time from each failure until the adapter asks again.
        auto waitAfterFailure = [&]() {
            sdk().DeliverLoadFailed(unit);
            // Read after the failure is delivered, so only a later request ends the wait. Steps of
            // 0.25 s may overshoot by one, which the 0.3 tolerance covers: a 2 s wait reads as 2.0
            // or 2.25.
            const int before = sdk().LoadRequests(unit);
            double waited = 0.0;
            while (sdk().LoadRequests(unit) == before && waited < 200.0) {
                Seconds(0.25);
                waited += 0.25;
            }
            return waited;
        };
        std::vector<double> waits;
        for (int i = 0; i < 8; ++i) waits.push_back(waitAfterFailure());
        // Failure n waits 2^n seconds up to the sixth, which gives 64; the seventh would give 128
        // but is held at 64. The attempt count itself goes on to 8.
        const double expected[] = {2, 4, 8, 16, 32, 64, 64, 64};
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(waits[static_cast<size_t>(i)], expected[i], 0.3) << "failure " << i + 1;
        EXPECT_EQ(c.retry(ad), 8);
        sdk().DeliverLoaded(unit);
        EXPECT_EQ(c.retry(ad), 0);
        EXPECT_NEAR(waitAfterFailure(), 2.0, 0.3);
    }
}

TEST_F(AdsTest, TheRetryWaitIsOnTheGameClockThatAPauseAllButStops) {
    Build();
    sdk().DeliverSdkInitialized();
    const int before = sdk().LoadRequests(units.fullScreenUnit);
    sdk().DeliverLoadFailed(units.fullScreenUnit);
    // Ten seconds at this scale add about 1e-10 s of game time, so the 2.1 s that follow have to
    // cover the 2 s wait by themselves.
    Time::timeScale = 1e-11f;
    Seconds(10.0);
    EXPECT_EQ(sdk().LoadRequests(units.fullScreenUnit), before);
    Time::timeScale = 1.0f;
    Seconds(2.1);
    EXPECT_EQ(sdk().LoadRequests(units.fullScreenUnit), before + 1);
}

TEST_F(AdsTest, ABannerAskedForBeforeTheServiceIsReadyShowsAtTheBottomCentreOnceItIs) {
    auto& banner = *Build().GetComponent<MaxBannerImpl>();  // the manager asks to show it at creation
    EXPECT_EQ(banner.bannerState(), BANNER_STATE::SHOW);
    EXPECT_FALSE(sdk().IsBannerCreated(units.bannerUnit));
    sdk().DeliverSdkInitialized();
    EXPECT_TRUE(BannerVisible());
    EXPECT_EQ(sdk().BannerPositionOf(units.bannerUnit), BannerPosition::BottomCenter);
    // And the stand-in draws a bottom-centre strip there.
    const Rect r = sdk().BannerRectOf(units.bannerUnit, 1280, 720);
    // The middle of 1280 is 640, and y grows downwards, so an edge at 720 touches the bottom of
    // the screen.
    EXPECT_FLOAT_EQ(r.x + r.width / 2, 640.0f);
    EXPECT_FLOAT_EQ(r.yMax(), 720.0f);
}

TEST_F(AdsTest, ABannerShownAndHiddenBeforeTheServiceIsReadyIsCreatedHiddenAndStaysSo) {
    AD& ad = Build();
    // This replaces the SHOW recorded at creation; the start of the service then acts on the
    // latest request.
    ad.HideADBanner();
    sdk().DeliverSdkInitialized();
    EXPECT_TRUE(sdk().IsBannerCreated(units.bannerUnit));
    EXPECT_FALSE(BannerVisible());
    Seconds(5.0);
    EXPECT_FALSE(BannerVisible());
}

TEST_F(AdsTest, AClosedFullScreenAdvertLoadsTheNextBeforeTheManagerHearsOfIt) {
    AD& ad = Build();
    Ready();
    ad.ShowFullScreenAD();
    auto* full = ad.GetComponent<MaxInterstitialImpl>();
    // Starts as Idle so that the check below also fails if the event is never raised.
    AdMediation::UnitState atClose = AdMediation::UnitState::Idle;
    full->OnAdFinishSuccessful.Add(this, [&](Object*) { atClose = sdk().StateOf(units.fullScreenUnit); });
    // The test listens after the manager, so a load started by the adapter is seen here first.
    Debug::ClearCapture();
    sdk().DeliverHidden(units.fullScreenUnit);
    EXPECT_EQ(atClose, AdMediation::UnitState::Loading);
    EXPECT_TRUE(Debug::Contains("Interestial Ad shown SUCCESSFULLY"));
    full->OnAdFinishSuccessful.Remove(this);
}

TEST_F(AdsTest, AFailedShowingReloadsAndReportsAnError) {
    AD& ad = Build();
    Ready();
    ad.ShowRewardVideo();
    const int before = sdk().LoadRequests(units.rewardedUnit);
    Debug::ClearCapture();
    sdk().DeliverDisplayFailed(units.rewardedUnit);
    // No game time passes between the two counts, so the reload is immediate, unlike the one after
    // a failed load, which waits at least 2 s.
    EXPECT_EQ(sdk().LoadRequests(units.rewardedUnit), before + 1);
    EXPECT_TRUE(Debug::Contains("Video Ad has encountered an ERROR"));
}

TEST_F(AdsTest, AVideoAskedForWithNoneReadyShowsNothingAndLoadsNothing) {
    AD& ad = Build();
    sdk().DeliverSdkInitialized();
    auto* video = ad.GetComponent<MaxRewardVideoImpl>();
    const int before = sdk().LoadRequests(units.rewardedUnit);
    EXPECT_FALSE(video->ShowVideoAds());
    EXPECT_EQ(sdk().LoadRequests(units.rewardedUnit), before);
    EXPECT_EQ(sdk().videosShown(), 0);
}

TEST_F(AdsTest, ASecondStartOfTheServiceDoesNotDoubleTheNotifications) {
    AD& ad = Build();
    sdk().DeliverSdkInitialized();
    sdk().DeliverSdkInitialized();
    int fetched = 0;
    // Were the adapter to subscribe again on the second start, one delivery would raise this event
    // twice and fetched would be 2.
    ad.GetComponent<MaxRewardVideoImpl>()->OnVideoAdFetchedSuccessful.Add(this, [&](Object*) { ++fetched; });
    sdk().DeliverLoaded(units.rewardedUnit);
    EXPECT_EQ(fetched, 1);
}

}  // namespace
}  // namespace sh
