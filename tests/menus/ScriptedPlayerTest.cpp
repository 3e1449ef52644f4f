/*
 * Drives the game from the logo through a round, a restart, a language change and the quit dialog,
 * using clicks and the Back key. The steps depend on each other: each one starts from the screen
 * the previous one left, so they cannot be reordered. Waits count frames until a state is reached,
 * and both the menu state and the game state are checked along the way. The analytics events are
 * checked at the end, over the whole session.
 */
#include "MenuSceneFixture.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIProgressBar.h"
#include "round/DataManager.h"
#include "round/GameManager.h"

namespace sh {
namespace {

class ScriptedPlayerTest : public test::MenuSceneTest {
  protected:
    // The control must have a child named Caption that carries a UILabel; a missing link is
    // dereferenced, not reported.
    std::string Caption(const std::string& panel, const std::string& control) {
        return Control(panel, control)
            ->transform()
            .Find("Caption")
            ->gameObject()
            .GetComponent<UILabel>()
            ->text;
    }
    template <class Pred>
    bool WaitFor(Pred done, double maxSeconds) {
        // Counts 60 frames to the second, so 5.0 allows 300. The condition is tested before each
        // frame, which stops the game on the very frame it comes true.
        for (int i = 0; i < static_cast<int>(maxSeconds * 60) && !done(); ++i) Frame();
        return done();
    }
};

// One whole session, the way a player goes through it, from the logo to quitting.
TEST_F(ScriptedPlayerTest, LogoToQuitThroughARoundOfArcade) {
    SceneManager::LoadScene("Logo");
    ASSERT_TRUE(WaitFor([] { return SceneManager::activeSceneName() == "Game"; }, 5.0));
    // The menus belong to the game scene, so this has to wait until that scene is active.
    EnsureMenus();
    Seconds(1.0);
    ASSERT_EQ(MenuManager::currentState, MenuState::MainMenu);
    ASSERT_EQ(GameManager::currentState, GameState::NotStart);

    Click("MainMenu", "Arcade");
    EXPECT_EQ(GameManager::currentState, GameState::PlayAnimation);                              // Ready
    ASSERT_TRUE(WaitFor([] { return GameManager::currentState == GameState::Playing; }, 10.0));  // Go
    Click("PlayingMenu", "Pause");
    EXPECT_EQ(GameManager::currentState, GameState::Pause);
    Click("PauseMenu", "Resume");
    EXPECT_EQ(GameManager::currentState, GameState::Playing);

    // Hands off the gloves: the kicker scores until the lives are gone.
    ASSERT_TRUE(WaitFor([] { return MenuManager::currentState == MenuState::DoubleRewardMenu; }, 300.0));
    EXPECT_EQ(GameManager::currentState, GameState::Over);
    EXPECT_LE(DataManager::lives, 0);
    // Read on the frame the offer appears, while the bar is still full.
    EXPECT_FLOAT_EQ(Control("DoubleRewardMenu", "Countdown")->GetComponent<UIProgressBar>()->value(), 1.0f);
    // Nobody takes the offer, so it must run out by itself within about 192 frames.
    ASSERT_TRUE(WaitFor([] { return MenuManager::currentState == MenuState::GameOverMenu; }, 3.2));
    Seconds(1.0);
    EXPECT_EQ(Control("GameOverMenu", "Score")
                  ->transform()
                  .Find("Value")
                  ->gameObject()
                  .GetComponent<UILabel>()
                  ->text,
              std::to_string(DataManager::score));

    Click("GameOverMenu", "Restart");
    // Unlike the Arcade button, Restart goes straight to Playing without the Ready and Go
    // animation.
    EXPECT_EQ(GameManager::currentState, GameState::Playing);
    EXPECT_EQ(DataManager::lives, DataManager::maxLives);
    Click("PlayingMenu", "Pause");
    Click("PauseMenu", "MainMenu");
    EXPECT_EQ(GameManager::currentState, GameState::NotStart);
    EXPECT_EQ(MenuManager::currentState, MenuState::MainMenu);

    Click("MainMenu", "Settings");
    Click("Settings", "Korean");
    Seconds(0.5);
    EXPECT_EQ(Caption("MainMenu", "Arcade"), "아케이드");

    PressBack();
    EXPECT_EQ(MenuManager::currentState, MenuState::EmptyMenu);
    Seconds(1.0);
    // The quit dialog is not counted among the shown panels, so the list is empty while it is
    // open.
    EXPECT_TRUE(ShownPanels().empty());
    EXPECT_EQ(Caption("QuitDialog", "Yes"), "예");
    Click("QuitDialog", "Yes");
    // The farewell video, when one is ready, plays to its end first.
    for (int i = 0; i < 6 * 60 && !Application::quitRequested(); ++i) Frame();
    EXPECT_TRUE(Application::quitRequested());

    // Looks for presence alone, not for order or number.
    for (const char* e : {"GameStart", "Arcade:Start", "Restart"})
        EXPECT_TRUE(Analytics::HasDesignEvent(e)) << e;
}

}  // namespace
}  // namespace sh
