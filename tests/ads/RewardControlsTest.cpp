#include <gtest/gtest.h>

#include <ctime>
#include <memory>

#include "AdsGameFixture.h"
#include "ScopedEnv.h"
#include "ads/BtnFreeReward.h"
#include "platform/engine/LocalClock.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWidget.h"
#include "round/DataManager.h"

namespace sh {
namespace {

class RewardControlsTest : public test::AdsGameTest {
  protected:
    void SetUp() override {
        AdsGameTest::SetUp();
        LoadGame();
    }
};

TEST_F(RewardControlsTest, TheDoubleRewardButtonLeavesAtOnceAndTheNextFinishedVideoDoubles) {
    // SetUp has already loaded the scene on a network that always fills, so the test starts over
    // without adverts. The rate is set again after the relaunch, before LoadGame lets the manager
    // ask for any.
    sdk().settings().fillRate = 0.0;  // no video to be had for now
    Relaunch();
    sdk().settings().fillRate = 0.0;
    LoadGame();
    ASSERT_FALSE(VideoReady());
    DataManager::collectedCoins = 20;
    MenuManager::EnterMenuState(MenuState::DoubleRewardMenu);
    Click("DoubleRewardMenu", "WatchVideo");
    EXPECT_EQ(MenuManager::currentState, MenuState::GameOverMenu);
    // This saved flag is all that remains of the click: it marks the next finished video as one
    // that doubles.
    EXPECT_EQ(PlayerPrefs::GetInt("DoubleRewardClick"), 1);
    EXPECT_TRUE(Analytics::HasDesignEvent("Click:WatchDoubleRewardVideo"));
    EXPECT_EQ(sdk().videosShown(), 0);

    // Any later video that plays to its end pays the double reward of the game in progress then.
    DataManager::collectedCoins = 30;
    const int before = PlayerPrefs::GetInt("Coins");
    sdk().DeliverLoaded(units.rewardedUnit);
    AD::Instance()->ShowRewardVideo();
    Seconds(5.2);
    // The coins at the end of the video count, not the 20 at the time of the click: 30 become 60,
    // and the 30 added go to the saved total. The flag then returns to 0, so a further video does
    // not double again.
    EXPECT_EQ(DataManager::collectedCoins, 60);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), before + 30);
    EXPECT_EQ(PlayerPrefs::GetInt("DoubleRewardClick"), 0);
}

// A round that earned nothing has nothing to double: the offer counts down without the button.
TEST_F(RewardControlsTest, TheDoubleRewardButtonIsOfferedOnlyAfterARoundThatEarnedCoins) {
    Seconds(1.0);  // a video has loaded
    ASSERT_TRUE(VideoReady());
    GameObject& button = *Control("DoubleRewardMenu", "WatchVideo");
    auto seen = [&button] {
        for (const UIWidget* w : button.GetComponentsInChildren<UIWidget>(false))
            if (w->isVisible()) return true;
        return false;
    };
    DataManager::collectedCoins = 0;
    MenuManager::EnterMenuState(MenuState::DoubleRewardMenu);
    Seconds(0.8);
    EXPECT_FALSE(seen()) << "a doubling of 0 coins is offered";
    ClickAt(ScreenPos(button));
    EXPECT_EQ(sdk().videosShown(), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("DoubleRewardClick"));
    Seconds(3.0);
    EXPECT_EQ(MenuManager::currentState, MenuState::GameOverMenu);  // the countdown still ends it

    DataManager::collectedCoins = 20;
    MenuManager::EnterMenuState(MenuState::DoubleRewardMenu);
    Seconds(0.8);
    EXPECT_TRUE(seen());
    ClickAt(ScreenPos(button));
    EXPECT_EQ(sdk().videosShown(), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("DoubleRewardClick"), 1);
}

TEST_F(RewardControlsTest, TheFreeCoinsVideoPaysAHundredThroughTheFreeCoinsMenu) {
    Seconds(1.0);  // a video has loaded
    ASSERT_TRUE(VideoReady());
    Click("MainMenu", "FreeCoins");
    EXPECT_EQ(MenuManager::currentState, MenuState::FreeCoinsMenu);
    EXPECT_TRUE(Analytics::HasDesignEvent("Click:ShowFreeCoinPanel"));
    Click("FreeCoinsMenu", "WatchVideo");
    EXPECT_TRUE(Analytics::HasDesignEvent("Click:WatchRewardVideo"));
    EXPECT_EQ(sdk().videosShown(), 1);
    // Nothing is paid while the video is still playing; the hundred comes after its end, both in
    // the saved value and in the running total.
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 0);
    Seconds(5.2);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 100);
    EXPECT_EQ(DataManager::totalCoins, 100);
    Click("FreeCoinsMenu", "Back");
    EXPECT_EQ(MenuManager::currentState, MenuState::MainMenu);
}

TEST_F(RewardControlsTest, HidingTheBannerLastsTheRunAndLeavesFullScreenAdverts) {
    Seconds(1.0);
    ASSERT_TRUE(BannerVisible());
    GameObject* hide = Under(Control("MainMenu", "Settings"), "HideBanner");
    ASSERT_NE(hide, nullptr);
    ClickAt(ScreenPos(*hide));
    EXPECT_FALSE(BannerVisible());
    EXPECT_EQ(PlayerPrefs::GetInt("HideAdmob"), 1);
    EXPECT_FALSE(hide->activeSelf()) << "the button stays with nothing left to hide";
    AD::Instance()->ShowADBanner();
    EXPECT_FALSE(BannerVisible());
    AD::Instance()->ShowFullScreenAD();
    EXPECT_EQ(sdk().fullScreenShown(), 1);
    // Back from the store, the new menus do not offer it again.
    SceneManager::LoadScene("Game");
    Frames(2);
    Seconds(1.0);
    hide = Under(Control("MainMenu", "Settings"), "HideBanner");
    ASSERT_NE(hide, nullptr);
    EXPECT_FALSE(hide->activeSelf());
}

// ---- the free reward ----------------------------------------------------------------------------

constexpr int64_t kSecond = LocalClock::kTicksPerSecond;
// 24 December 2026, 12:00:00 UTC.
constexpr int64_t kNoon = 639'337'104'000'000'000;

// The process's time zone for one test, put back (and re-read) afterwards.
class TimeZone {
  public:
    explicit TimeZone(const char* tz) : env_(std::make_unique<test::ScopedEnv>("TZ", tz)) { tzset(); }
    ~TimeZone() {
        // The variable has to be back before tzset reads it. Left to the member's own destructor,
        // it would be restored after this body, and the C library would keep the test's zone.
        env_.reset();
        tzset();
    }

  private:
    std::unique_ptr<test::ScopedEnv> env_;
};

class FreeRewardTest : public test::AdsGameTest {
  protected:
    void SetUp() override {
        AdsGameTest::SetUp();
        // Set before the scene loads, so the button sees the fixed noon from its first look at the
        // clock.
        LocalClock::overrideUtcTicks = kNoon;
        LoadGame();
    }
    void Relaunch() {
        // Carries the test's time over the relaunch; it is back in place before LoadGame, so the
        // new button measures its wait against it.
        const auto clock = LocalClock::overrideUtcTicks;
        AdsGameTest::Relaunch();
        LocalClock::overrideUtcTicks = clock;
        QuickNetwork();
        LoadGame();
    }
    // Looked up afresh at each call, because a relaunch replaces the scene's objects and a kept
    // pointer would dangle.
    GameObject* Button() { return Under(Control("MainMenu", "FreeCoins"), "FreeReward"); }
    std::string Timer() { return Under(Button(), "Timer")->GetComponent<UILabel>()->text; }
    bool TimerShown() { return Under(Button(), "Timer")->activeSelf(); }
    bool ClaimShown() { return Under(Button(), "Claim")->activeSelf(); }
    bool Enabled() { return Button()->GetComponent<UIButton>()->isEnabled; }
    // Moves the wall clock by an exact number of ticks, then runs two frames so that the button
    // can take in the new time.
    void Pass(int64_t ticks) {
        *LocalClock::overrideUtcTicks += ticks;
        Frames(2);
    }
};

TEST_F(FreeRewardTest, AFreshInstallClaimsAtOnceThenWaitsTenMinutes) {
    ASSERT_NE(Button(), nullptr);
    EXPECT_TRUE(Enabled());
    EXPECT_TRUE(ClaimShown());
    EXPECT_FALSE(TimerShown());
    ClickAt(ScreenPos(*Button()));
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 50);
    // The claim's local time as the signed binary form of its UTC instant with bit 63 set.
    EXPECT_EQ(PlayerPrefs::GetString("lastclicktime"), "-8584034932854775808");
    EXPECT_EQ(Timer(), "00:10:00");
    EXPECT_FALSE(Enabled());
    EXPECT_TRUE(TimerShown());
    EXPECT_FALSE(ClaimShown());
    Pass(kSecond * 3 / 10);
    // 599.7 s are left and the fraction is cut off, not rounded, hence 09:59.
    EXPECT_EQ(Timer(), "00:09:59");
    ClickAt(ScreenPos(*Button()));  // a disabled button claims nothing
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 50);
    Pass(600 * kSecond);
    // The clock is now 600.3 s past the claim.
    EXPECT_TRUE(Enabled());
    EXPECT_TRUE(ClaimShown());
    EXPECT_FALSE(TimerShown());
}

TEST_F(FreeRewardTest, TheWaitRunsOnWhileTheGameIsClosedAndGrowsWhenTheClockGoesBack) {
    Seconds(0.8);
    ClickAt(ScreenPos(*Button()));
    *LocalClock::overrideUtcTicks += 5 * 60 * kSecond;
    Relaunch();
    Frames(2);
    EXPECT_EQ(Timer(), "00:05:00");
    EXPECT_FALSE(Enabled());

    *LocalClock::overrideUtcTicks -= (5 * 60 + 2 * 3600) * kSecond;  // two hours before the claim
    Frames(2);
    // The claim lies two hours ahead of the clock, so those two hours are added to the full ten
    // minutes.
    EXPECT_EQ(Timer(), "02:10:00");
    EXPECT_FALSE(Enabled());
}

// The local clock jumps an hour ahead when summer time starts: a claim waiting across that instant
// is free from the very tick the zone moves on, not a frame or a second later.
TEST_F(FreeRewardTest, TheWaitEndsOnTheTickTheTimeZoneMovesTheClockAhead) {
    // Half a minute past the hour, so the change falls inside a minute.
    const TimeZone zone("CET-1CEST,M3.5.0/2:00:30,M10.5.0/3");
    const int64_t summer = LocalClock::kUnixEpochTicks + 1'774'746'030 * kSecond;  // 2026-03-29 01:00:30 UTC
    // The claim is made 200 s before the change, so without the jump 400 s of the wait would be
    // left at that instant.
    LocalClock::overrideUtcTicks = summer - 200 * kSecond;
    Frames(2);
    ClickAt(ScreenPos(*Button()));
    EXPECT_EQ(Timer(), "00:10:00");
    Pass(199 * kSecond);
    // 600 - 199 = 401 s, which is 6 min 41 s.
    EXPECT_EQ(Timer(), "00:06:41");
    Pass(kSecond - 1);  // the last tick of winter time
    // 400 s and one tick are left; the tick is cut off in the text.
    EXPECT_EQ(Timer(), "00:06:40");
    EXPECT_FALSE(Enabled());
    Pass(1);
    // That one tick adds an hour to local time: about 3800 s now seem to have passed since the
    // claim, more than the 600 needed.
    EXPECT_TRUE(Enabled());
    EXPECT_TRUE(ClaimShown());
}

TEST_F(FreeRewardTest, ASavedClaimTimeThatDoesNotParseCountsAsTheYearOneAndIsLogged) {
    // The row of nines does not fit in 64 signed bits. The last value does fit, being 2^62 - 1,
    // and is refused all the same.
    for (const char* bad : {"soon", "", "12x", "99999999999999999999", "4611686018427387903"}) {
        SCOPED_TRACE(bad);
        PlayerPrefs::SetString("lastclicktime", bad);
        // Cleared before the relaunch, since the saved time is read in the new run.
        Debug::ClearCapture();
        Relaunch();
        Frames(2);
        // Counted from the year one, the ten minutes are long over.
        EXPECT_TRUE(Enabled());
        bool logged = false;
        for (const LogLine& l : Debug::lines())
            logged |= l.text.find("\"lastclicktime\"") != std::string::npos && l.level == LogLevel::Error;
        EXPECT_TRUE(logged);
    }
}

TEST(FreeRewardForm, ReadsBackWhatItWritesAndTheDefault) {
    EXPECT_EQ(BtnFreeReward::DecodeLocalTime("0"), 0);
    const std::string text = BtnFreeReward::EncodeLocalTime(kNoon);
    // The text is made from a UTC time but gives back the local one, so the two differ by the
    // zone's offset.
    EXPECT_EQ(BtnFreeReward::DecodeLocalTime(text), LocalClock::UtcToLocal(kNoon));
    EXPECT_EQ(BtnFreeReward::FormatRemaining(599 * kSecond + kSecond * 7 / 10), "00:09:59");
    // Hours wrap at 24: 26 h and 61 s show as 2 h, 1 min and 1 s.
    EXPECT_EQ(BtnFreeReward::FormatRemaining((26 * 3600 + 61) * kSecond), "02:01:01");
}

}  // namespace
}  // namespace sh
