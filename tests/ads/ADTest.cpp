/*
 * Drives the advert manager through a simulated advert service and checks when adverts show, what
 * a watched video pays and when the game quits. A test usually builds the manager, delivers
 * service events by hand (initialized, loaded, hidden, reward received) and moves the virtual
 * clock. It then reads the service's counters, the saved preferences, the analytics events and the
 * captured log. Settings and saved keys that the manager reads at its creation have to be in place
 * before Build.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "AdsFixture.h"
#include "ads/AdHandlers.h"
#include "platform/engine/Application.h"
#include "platform/prefs/PlayerPrefs.h"
#include "round/DataManager.h"

namespace sh {
namespace {

using test::AdsTest;

// The cooldown starts at the request and again at the close, which comes a while later: a player
// who watches for 20 s gets 30 s more without a full-screen advert after closing it.
TEST_F(AdsTest, FullScreenAdvertsKeepThirtySecondsApartFromRequestsAndClosedVideos) {
    AD& ad = Build();
    Ready();
    // Emptying the log first means the line looked for below can only come from this request.
    Debug::ClearCapture();
    ad.ShowFullScreenAD();  // the first after launch passes
    EXPECT_TRUE(Debug::Contains("__________Show Full AD__________"));
    EXPECT_EQ(sdk().fullScreenShown(), 1);
    // The size is asserted first because size() - 2 is unsigned and would wrap round with fewer
    // than two events.
    ASSERT_GE(Analytics::events().size(), 2u);
    EXPECT_EQ(Analytics::events()[Analytics::events().size() - 2].eventId, "ShowSecondFullScreenAD");
    EXPECT_EQ(Analytics::events().back().eventId, "ShowFullScreenAD");
    Seconds(20.0);  // watched for a while
    sdk().DeliverHidden(units.fullScreenUnit);
    // A new advert is ready from here on, so the refusal below can only come from the cooldown.
    sdk().DeliverLoaded(units.fullScreenUnit);

    Seconds(25.0);  // 45 s after the request, 25 s after the close
    Debug::ClearCapture();
    ad.ShowFullScreenAD();
    EXPECT_TRUE(Debug::Contains("AD not cooldowned yet.")) << "the close did not restart the cooldown";
    EXPECT_EQ(sdk().fullScreenShown(), 1);

    // The refused request 6 s earlier must not have restarted the cooldown, or this one would be
    // refused too.
    Seconds(6.0);  // 31 s after the close
    ad.ShowFullScreenAD();
    EXPECT_EQ(sdk().fullScreenShown(), 2);
    sdk().DeliverHidden(units.fullScreenUnit);
    sdk().DeliverLoaded(units.fullScreenUnit);

    // A video watched for 20 s starts the cooldown again when it closes; 30 s exactly is not enough.
    Seconds(40.0);
    // At the refusal below, 90 s have passed since the last full-screen advert closed and 50 s
    // since this video was requested. Only the video's close, 30 s before, can still hold the
    // advert back.
    ad.ShowRewardVideo();
    Seconds(20.0);
    sdk().DeliverHidden(units.rewardedUnit);
    Seconds(30.0);
    Debug::ClearCapture();
    ad.ShowFullScreenAD();
    EXPECT_TRUE(Debug::Contains("AD not cooldowned yet."))
        << "the video's close did not restart the cooldown";
    // At about 30.1 s the request passes, so the wait must be longer than 30 s, not equal to it.
    Seconds(0.1);
    ad.ShowFullScreenAD();
    EXPECT_EQ(sdk().fullScreenShown(), 3);
}

// Both requests show nothing, for different reasons: the first finds no advert loaded, while the
// second has one but comes within the cooldown that the first started.
TEST_F(AdsTest, TheCooldownStartsAtTheRequestEvenWithNoAdvertReady) {
    AD& ad = Build();
    sdk().DeliverSdkInitialized();  // nothing loaded yet
    ad.ShowFullScreenAD();
    EXPECT_EQ(sdk().fullScreenShown(), 0);
    sdk().DeliverLoaded(units.fullScreenUnit);
    Debug::ClearCapture();
    ad.ShowFullScreenAD();
    EXPECT_TRUE(Debug::Contains("AD not cooldowned yet."));
    EXPECT_EQ(sdk().fullScreenShown(), 0);
}

TEST_F(AdsTest, SavedRemovalStopsFullScreenAndBannerButNotVideos) {
    // Saved before Build, because the manager reads the removal when it is created.
    PlayerPrefs::SetInt("RemoveAD", 1);
    Debug::ClearCapture();
    AD& ad = Build();
    Ready();
    EXPECT_TRUE(Debug::Contains("--------- ADs has been removed! -----------"));
    EXPECT_FALSE(BannerVisible());
    Debug::ClearCapture();
    ad.ShowFullScreenAD();
    ASSERT_EQ(Debug::lines().size(), 2u);
    // rfind with position 0 tests for a prefix, as the elapsed time after it varies. The order of
    // the two lines shows that the cooldown is worked out before the removal is reported.
    EXPECT_EQ(Debug::lines()[0].text.rfind("IsAdCoolDowned Elapsed Time: ", 0), 0u);
    EXPECT_EQ(Debug::lines()[1].text, "AD has been removed.");
    EXPECT_EQ(sdk().fullScreenShown(), 0);
    ad.ShowRewardVideo();
    EXPECT_EQ(sdk().videosShown(), 1);
}

// HideAdmob is set without RemoveAD: the banner stays away even when asked for, and full-screen
// adverts are unaffected.
TEST_F(AdsTest, HiddenBannerAtCreationStaysHiddenForTheRunWhileFullScreenAdvertsGoOn) {
    PlayerPrefs::SetInt("HideAdmob", 1);
    AD& ad = Build();
    Ready();
    ad.ShowADBanner();
    EXPECT_FALSE(BannerVisible());
    ad.ShowFullScreenAD();
    EXPECT_EQ(sdk().fullScreenShown(), 1);
}

TEST_F(AdsTest, OnlyTheEditionsWithABannerShowIt) {
    const struct {
        Version edition;
        bool banner;
    } cases[] = {{Version::KorvaneGames, true},
                 {Version::Nimbrel, false},
                 {Version::KorvaneGamesChina, true},
                 {Version::Amazon, true},
                 {Version::Mac, false}};
    const Version built = AD::adVersion;  // a build setting: put back for the tests after this one
    for (const auto& c : cases) {
        SCOPED_TRACE(ToString(c.edition));
        Relaunch();
        // Relaunch makes a new app, so manual delivery is switched on again before the manager is
        // built.
        sdk().settings().manual = true;
        Frames(1);
        AD::adVersion = c.edition;
        Debug::ClearCapture();
        AD& ad = Build();
        sdk().DeliverSdkInitialized();
        // No line here asks for the banner; building the manager does, according to the edition
        // set just before.
        EXPECT_EQ(BannerVisible(), c.banner);
        EXPECT_EQ(AD::bannerShowed, c.banner);
        ad.HideADBanner();
        EXPECT_FALSE(BannerVisible());
        // The outer calls are logged in every edition, but the BEGIN lines appear only where there
        // is a banner to act on.
        EXPECT_TRUE(Debug::Contains("AD::ShowBanner"));
        EXPECT_TRUE(Debug::Contains("AD::HideBanner()"));
        EXPECT_EQ(Debug::Contains("Show Admob Banner BEGIN"), c.banner);
        EXPECT_EQ(Debug::Contains("Hide Admob Banner BEGIN"), c.banner);
    }
    // The loop uses only EXPECT checks, which carry on after a failure, so a failing edition still
    // reaches this line. An ASSERT would return early and leave the edition changed for later
    // tests.
    AD::adVersion = built;
}

TEST_F(AdsTest, RemovingAdvertsSavesTheKeysAndHidesTheBanner) {
    AD& ad = Build();
    Ready();
    // Without a visible banner to begin with, finding it hidden after the removal would prove
    // nothing.
    ASSERT_TRUE(BannerVisible());
    ad.RemoveAD();
    EXPECT_TRUE(Debug::Contains("---------- AD has been DISABLED with AD.RemoveAD() -------------"));
    for (const char* key : {"RemoveAD", "BoughtRemoveAD", "HideAdmob"})
        EXPECT_EQ(PlayerPrefs::GetInt(key), 1) << key;
    EXPECT_TRUE(AD::removeAD);
    EXPECT_FALSE(BannerVisible());
    // Longer than the cooldown, so the advert can only be held back by the removal.
    Seconds(31.0);
    ad.ShowFullScreenAD();
    EXPECT_EQ(sdk().fullScreenShown(), 0);
    ad.ShowRewardVideo();
    EXPECT_EQ(sdk().videosShown(), 1);
}

// In debug mode the removal is saved but not applied: the key becomes 1 while the banner stays and
// a full-screen advert still shows.
TEST_F(AdsTest, DebugModeKeepsAdvertsAfterRemovalAndIgnoresTheSavedKeysAtTheNextLaunch) {
    AD& ad = Build(/*debug=*/true);
    Ready();
    ad.RemoveAD();
    EXPECT_EQ(PlayerPrefs::GetInt("RemoveAD"), 1);
    EXPECT_TRUE(BannerVisible());
    ad.ShowFullScreenAD();
    EXPECT_EQ(sdk().fullScreenShown(), 1);

    // The data folder is kept, so the second manager finds the saved removal, logs it and still
    // leaves removeAD false.
    Relaunch();
    sdk().settings().manual = true;
    Frames(1);
    Debug::ClearCapture();
    AD& again = Build(/*debug=*/true);
    Ready();
    EXPECT_TRUE(Debug::Contains("--------- ADs has been removed! -----------"));
    EXPECT_TRUE(Debug::Contains("AD debug mode is ON: adverts show even when they have been removed."));
    EXPECT_FALSE(AD::removeAD);
    EXPECT_TRUE(BannerVisible());
    again.ShowFullScreenAD();
    // The count belongs to the relaunched app's service, so 1 is this run's advert and not the
    // earlier one.
    EXPECT_EQ(sdk().fullScreenShown(), 1);
}

TEST_F(AdsTest, AFinishedVideoPaysTheFlaggedRewardsOnce) {
    AD& ad = Build();
    Ready();
    // The balance is set both on disk and in memory so that the two agree before the payout.
    PlayerPrefs::SetInt("Coins", 10);
    DataManager::totalCoins = 10;
    PlayerPrefs::SetInt("RewardVideo", 1);
    ad.ShowRewardVideo();
    WatchVideo();
    // The 10 coins become 10 + 100 = 110, and the flag is cleared so the next video cannot pay
    // again.
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 110);
    EXPECT_EQ(PlayerPrefs::GetInt("RewardVideo"), 0);
    EXPECT_FLOAT_EQ(ResourceAmount("WatchVideo"), 100.0f);
    EXPECT_EQ(Analytics::CountDesignEvents("FinishedWatchRewardVideo"), 1);

    // Nothing is flagged for the next one.
    sdk().DeliverLoaded(units.rewardedUnit);
    ad.ShowRewardVideo();
    WatchVideo();
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 110);

    // The double reward of a game with 35 coins: 35 more, reported as 70.
    DataManager::collectedCoins = 35;
    PlayerPrefs::SetInt("DoubleRewardClick", 1);
    sdk().DeliverLoaded(units.rewardedUnit);
    ad.ShowRewardVideo();
    WatchVideo();
    // The collected coins double to 35 + 35 = 70, but the balance gains only the extra 35: 110 +
    // 35 = 145. Analytics gets the doubled total.
    EXPECT_EQ(DataManager::collectedCoins, 70);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 145);
    EXPECT_FLOAT_EQ(ResourceAmount("DoubleRewardVideoWatch"), 70.0f);
    EXPECT_EQ(Analytics::CountDesignEvents("FinishedDoubleRewardWatchVideo"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("DoubleRewardClick"), 0);
}

TEST_F(AdsTest, AVideoClosedBeforeItsEndPaysNothingAndKeepsTheFlag) {
    AD& ad = Build();
    Ready();
    PlayerPrefs::SetInt("RewardVideo", 1);
    ad.ShowRewardVideo();
    // The video is hidden with no reward event before it, which is how an early close looks to the
    // manager. The flag survives, and the balance stays at 0.
    sdk().DeliverHidden(units.rewardedUnit);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("RewardVideo"), 1);
}

TEST_F(AdsTest, TheExitVideoPaysNothingAndQuits) {
    AD& ad = Build();
    Ready();
    // The reward is flagged on purpose, to show that the exit video neither pays it nor clears it.
    PlayerPrefs::SetInt("RewardVideo", 1);
    ad.ShowRewardVideoAndExit();
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_EQ(sdk().videosShown(), 1);
    // The quit comes with the reward event itself, without waiting for the video to be hidden.
    sdk().DeliverRewardReceived(units.rewardedUnit);
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_TRUE(Debug::Contains("Exiting game now..."));
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("RewardVideo"), 1);
}

TEST_F(AdsTest, TheExitQuitsAtOnceWhenNoVideoCanBeShown) {
    AD& ad = Build();
    // The service is up but holds no video, so no reward event could follow and the quit has to
    // come within the call itself.
    sdk().DeliverSdkInitialized();  // no video loaded
    ad.ShowRewardVideoAndExit();
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(AdsTest, WithoutAnyHandlerTheManagerLogsOnceAndTheExitQuitsAtOnce) {
    Debug::ClearCapture();
    GameObject& go = world().CreateObject("Bare AD");
    // The manager is alone on its object with no handler beside it. Each of the three messages
    // must appear exactly once, matched letter for letter.
    AD& ad = go.AddComponent<AD>();
    for (const char* line :
         {"Interestial Ads implementation not found. Interestial Ads won't work. To fix: Provide an "
          "implementation "
          "in your scene.",
          "Reward Video Ads implementation not found. Reward Video Ads won't work. To fix: Provide an "
          "implementation in your scene.",
          "Banner Ads implementation not found. Banner Ads won't work. To fix: Provide an implementation in "
          "your "
          "scene."}) {
        EXPECT_EQ(Debug::Count(line), 1) << line;
    }
    // With no banner handler this call must simply return.
    ad.ShowADBanner();
    ad.ShowFullScreenAD();
    // The request is reported even with no handler, while the event that comes before it when an
    // advert is shown stays absent.
    EXPECT_TRUE(Analytics::HasDesignEvent("ShowFullScreenAD"));
    EXPECT_FALSE(Analytics::HasDesignEvent("ShowSecondFullScreenAD"));
    ad.ShowRewardVideoAndExit();
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(AdsTest, OneManagerLivesAcrossSceneLoadsAndASecondDestroysItself) {
    AD& first = Build();
    EXPECT_EQ(AD::Instance(), &first);
    EXPECT_TRUE(first.gameObject().survivesSceneLoad());
    AD& second = Build();
    GameObject* secondObject = &second.gameObject();
    // Checked before the next frame runs, after which the object may no longer exist.
    EXPECT_TRUE(secondObject->isDestroying());
    Frames(1);
    EXPECT_EQ(AD::Instance(), &first);
}

// A banner that cannot be shown or hidden.
class BrokenBanner : public Quillset::AD::BannerAdHandlerMB, public Quillset::AD::IBannerAdHandler {
  public:
    // The component acts as its own handler, so the test can change how it fails while the manager
    // is using it.
    Quillset::AD::IBannerAdHandler* Handler() override { return this; }
    bool failShow = true, failHide = true;
    void ShowBannerAds() override {
        if (failShow) throw std::runtime_error("no banner");
    }
    void HideBannerAds() override {
        if (failHide) throw std::runtime_error("no banner");
    }
};

TEST_F(AdsTest, ABannerThatFailsIsLoggedAndLeavesTheFlagAsItWas) {
    // The banner handler is put on the object ahead of the manager, so the manager finds it when
    // it is created.
    world().BeginBuild();
    GameObject& go = world().CreateObject("AD");
    auto& banner = go.AddComponent<BrokenBanner>();
    AD& ad = go.AddComponent<AD>();
    world().EndBuild();
    // The exception from the first show is caught and logged, and the flag stays false because no
    // banner came up.
    EXPECT_TRUE(Debug::Contains("Unable to create AdMob banner."));
    EXPECT_FALSE(AD::bannerShowed);
    // Showing has to succeed once so that the flag is true; the failing hide must then leave it
    // true.
    banner.failShow = false;
    ad.ShowADBanner();
    EXPECT_TRUE(AD::bannerShowed);
    ad.HideADBanner();
    EXPECT_TRUE(Debug::Contains("Unable to hide AdMob banner."));
    EXPECT_TRUE(AD::bannerShowed);
}

}  // namespace
}  // namespace sh
