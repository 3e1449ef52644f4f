#include <gtest/gtest.h>

#include "AdsGameFixture.h"
#include "menus/ExitGame.h"
#include "menus/QuitTester.h"
#include "platform/engine/Application.h"
#include "platform/engine/Screen.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "round/GameManager.h"
#include "round/UnlockSprite.h"

namespace sh {
namespace {

class AdCallSitesTest : public test::AdsGameTest {
  protected:
    void SetUp() override {
        AdsGameTest::SetUp();
        LoadGame();
        Seconds(1.0);  // the service is up and both units hold an advert
    }
    int FullScreenRequests() { return Debug::Count("__________Show Full AD__________"); }
    void Enter(GameState s) {
        GameManager::EnterGameState(s);
        Frames(1);
    }
};

TEST_F(AdCallSitesTest, TheGameStatesAskForTheBannerAndFullScreenAdvertsWhereTheyShould) {
    EXPECT_EQ(FullScreenRequests(), 0);  // not at the first NotStart
    EXPECT_TRUE(BannerVisible());        // shown by the manager at its creation

    Enter(GameState::Playing);
    EXPECT_FALSE(BannerVisible());
    Enter(GameState::Pause);
    EXPECT_TRUE(BannerVisible());
    EXPECT_EQ(FullScreenRequests(), 1);
    EXPECT_EQ(sdk().fullScreenShown(), 1);
    Seconds(3.5);  // it closes by itself

    Enter(GameState::Playing);
    Seconds(31.0);
    Enter(GameState::Over);
    EXPECT_TRUE(BannerVisible());
    EXPECT_EQ(FullScreenRequests(), 2);
    Seconds(34.5);               // the cooldown runs from its close, 3 s after it came
    Enter(GameState::NotStart);  // every later entry asks
    EXPECT_EQ(FullScreenRequests(), 3);
    Enter(GameState::NotStart);
    EXPECT_TRUE(Debug::Contains("AD not cooldowned yet."));
}

TEST_F(AdCallSitesTest, AReloadedGameSceneKeepsTheOneManagerAndItsAdvertsAsked) {
    AD* first = AD::Instance();
    SceneManager::LoadScene("Game");  // as coming back from the store does
    Frames(2);
    Seconds(1.0);
    EXPECT_EQ(AD::Instance(), first);
    int managers = 0;
    for (const auto& go : world().objects()) managers += go->GetComponent<AD>() != nullptr;
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(FullScreenRequests(), 1);  // the scene's NotStart is not the first any more
    EXPECT_EQ(sdk().fullScreenShown(), 1);
    Seconds(3.5);
    EXPECT_EQ(Debug::Count("Interestial Ad shown SUCCESSFULLY"), 1);
    // The reward buttons of the new menus reach the surviving manager.
    Click("MainMenu", "FreeCoins");
    Click("FreeCoinsMenu", "WatchVideo");
    EXPECT_EQ(sdk().videosShown(), 1);
}

// The second manager that the Game scene builds on the way back destroys itself without starting the
// service again, so it re-creates no banner hidden under the surviving one.
TEST_F(AdCallSitesTest, TheBannerIsStillUpAfterAVisitToTheStore) {
    ASSERT_TRUE(BannerVisible());
    Click("MainMenu", "Store");
    Seconds(1.5);
    ASSERT_EQ(SceneManager::activeSceneName(), "Store");
    PressBack();  // back to the main menu
    Seconds(2.0);
    ASSERT_EQ(SceneManager::activeSceneName(), "Game");
    EXPECT_TRUE(AD::bannerShowed);
    EXPECT_TRUE(BannerVisible()) << "the main menu came back without its banner";
    Seconds(0.5);
    PressBack();  // the quit dialog shows it too
    Seconds(1.0);
    EXPECT_TRUE(BannerVisible()) << "the quit dialog came back without its banner";
}

TEST_F(AdCallSitesTest, TheEndOfAnUnlockBannerAsksForAFullScreenAdvert) {
    Enter(GameState::PlayAnimation);  // a level-up in the middle of a round
    GameObject& banner = world().CreateObject("SpriteUnlock_GRP");
    banner.AddComponent<UnlockSprite>();
    Destroy(&banner);
    Frames(1);
    EXPECT_EQ(FullScreenRequests(), 1);
}

TEST_F(AdCallSitesTest, TheQuitDialogWatchesTheFarewellVideoThenQuits) {
    ASSERT_TRUE(VideoReady());
    GameObject::Find("Menus")->GetComponent<ExitGame>()->DoQuit();
    EXPECT_EQ(sdk().videosShown(), 1);
    EXPECT_FALSE(Application::quitRequested());
    Seconds(5.2);
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 0);
}

TEST_F(AdCallSitesTest, TheQuitTesterWithNoVideoQuitsAtTheNextLoadedVideo) {
    sdk().DeliverLoadFailed(units.rewardedUnit);  // none ready now; the next load comes in 2 s
    ASSERT_FALSE(VideoReady());
    GameObject& go = world().CreateObject("QuitTester");
    go.AddComponent<QuitTester>().DoQuit();
    EXPECT_TRUE(AD::Instance()->ExitGameAfterAD());
    EXPECT_FALSE(Application::quitRequested());
    Seconds(2.5);
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(AdCallSitesTest, TheBannerStaysBelowTheLowestTheGlovesGo) {
    // The gloves' centre goes down to 0.3 m; their box is 0.34 m high.
    for (auto [w, h] : {std::pair{1920, 1080}, std::pair{1080, 1920}, std::pair{1280, 720}}) {
        Screen::width = w;
        Screen::height = h;
        Frames(1);
        const float glovesBottom = Camera::main()->WorldToScreenPoint(Vector3(0.0f, 0.3f - 0.17f, 0.0f)).y;
        const Rect banner = AdMediation::BannerRect(w, h);
        EXPECT_LT(banner.height, glovesBottom) << w << "x" << h;
    }
}

}  // namespace
}  // namespace sh
