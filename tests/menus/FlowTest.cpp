/*
 * Plays the Game scene's menus as a player would, with clicks and the back key, and checks that
 * the menu state, the game state and the visible panels stay in step. A click reaches a button,
 * the button changes the menu and game states, and the panels then fly in or out over the
 * following frames. States can therefore be checked right after a click, while checks of visible
 * panels often wait about a second. The tests share static state such as the current menu, the
 * mode, lives and score with the game code, and some set it directly to reach a situation quickly.
 */
#include <random>

#include "MenuSceneFixture.h"
#include "feedback/Display.h"
#include "menus/ExitGame.h"
#include "menus/FlowButtons.h"
#include "menus/GameSettings.h"
#include "menus/LanguageSelect.h"
#include "menus/ProgressBarCountdown.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/Localization.h"
#include "platform/ui/UIBoxCollider.h"
#include "platform/ui/UICamera.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIProgressBar.h"
#include "round/DataManager.h"
#include "round/GameManager.h"
#include "round/Labels.h"

namespace sh {
namespace {

using Shown = std::vector<std::string>;

// Loads the Game scene before each test, so a test body begins in the main menu with no round
// running.
class MenuFlowTest : public test::MenuSceneTest {
  protected:
    void SetUp() override {
        MenuSceneTest::SetUp();
        LoadGame();
    }
    // From a mode button through the Ready and Go banners into play.
    void StartArcade() {
        ClickNow("MainMenu", "Arcade");
        // Waits for the state and not for a fixed time, so the banners may change length. The 600
        // frames keep a round that never starts from hanging the test.
        for (int i = 0; i < 600 && GameManager::currentState != GameState::Playing; ++i) Frame();
        ASSERT_EQ(GameManager::currentState, GameState::Playing);
    }
    bool ReadyBannerExists() {
        for (const auto& go : world().objects()) {
            // An object marked for destruction can still be in the world's list, so it is passed
            // over and does not count as a banner.
            if (!go->isDestroying() && go->GetComponent<LabelReady>()) return true;
        }
        return false;
    }
};

TEST_F(MenuFlowTest, GameSceneStartsInTheMainMenu) {
    EXPECT_EQ(MenuManager::currentState, MenuState::MainMenu);
    EXPECT_EQ(ShownPanels(), Shown{"MainMenu"});
    EXPECT_EQ(GameManager::currentState, GameState::NotStart);
    // The head-up display belongs to the playing menu and is off with it.
    EXPECT_FALSE(GameObject::Find("HUD"));
}

// Both modes run in the same app, one after the other, so the second round also shows that leaving
// through the pause menu lets a new round start cleanly.
TEST_F(MenuFlowTest, ModeButtonsStartARoundWithTheReadyBanner) {
    struct Case {
        const char* button;
        GameMode mode;
        const char* event;
    };
    for (Case c : {Case{"Arcade", GameMode::Arcade, "Arcade:Start"},
                   Case{"Endless", GameMode::Endless, "Endless:Start"}}) {
        ClickNow("MainMenu", c.button);
        EXPECT_EQ(DataManager::mode, c.mode) << c.button;
        EXPECT_EQ(GameManager::currentState, GameState::PlayAnimation) << c.button;  // the Ready banner is up
        EXPECT_EQ(MenuManager::currentState, MenuState::GamePlayingMenu);
        EXPECT_EQ(Analytics::CountDesignEvents(c.event), 1);
        // Gives the main menu time to fly out and the playing menu time to fly in; until then the
        // list of visible panels may not be settled.
        Seconds(1.0);
        EXPECT_EQ(ShownPanels(), Shown{"PlayingMenu"});
        EXPECT_TRUE(GameObject::Find("HUD"));
        // The lives show in Arcade, the level bar in Endless.
        EXPECT_EQ(GameObject::Find("Lives") != nullptr, c.mode == GameMode::Arcade) << c.button;
        EXPECT_EQ(GameObject::Find("LevelBar") != nullptr, c.mode == GameMode::Endless) << c.button;
        // Six seconds after the click in all, long enough for the Ready and Go banners to have
        // finished.
        Seconds(5.0);
        EXPECT_EQ(GameManager::currentState, GameState::Playing) << "after Go";
        Click("PlayingMenu", "Pause");
        Click("PauseMenu", "MainMenu");
        EXPECT_EQ(GameManager::currentState, GameState::NotStart);
        EXPECT_EQ(MenuManager::currentState, MenuState::MainMenu);
        // Lets the main menu arrive before the next case clicks one of its buttons.
        Seconds(1.0);
    }
}

TEST_F(MenuFlowTest, PauseOnlyFromPlayThenResumeOrRestart) {
    Click("MainMenu", "Arcade");
    ClickNow("PlayingMenu", "Pause");  // during the Ready banner: nothing
    EXPECT_EQ(GameManager::currentState, GameState::PlayAnimation);
    EXPECT_EQ(MenuManager::currentState, MenuState::GamePlayingMenu);
    // The round has already been chosen, so what this adds here is the wait until the banners are
    // over and pausing is possible.
    StartArcade();
    Click("PlayingMenu", "Pause");
    EXPECT_EQ(GameManager::currentState, GameState::Pause);
    EXPECT_EQ(MenuManager::currentState, MenuState::PauseMenu);
    // Pausing makes scaled time extremely slow instead of stopping it at zero: one real second
    // moves the game on by 1e-11 s.
    EXPECT_EQ(Time::timeScale, 1e-11f);
    ClickNow("PlayingMenu", "Pause");  // the button is flying away: a second tap does nothing
    EXPECT_EQ(GameManager::currentState, GameState::Pause);
    Seconds(1.0);  // the pause menu flies in although the game is paused
    EXPECT_EQ(ShownPanels(), Shown{"PauseMenu"});
    Click("PauseMenu", "Resume");
    EXPECT_EQ(GameManager::currentState, GameState::Playing);
    EXPECT_EQ(MenuManager::currentState, MenuState::GamePlayingMenu);
    Seconds(1.0);

    Click("PlayingMenu", "Pause");
    Seconds(1.0);
    // A value other than zero, so that the reset done by Restart can be seen.
    DataManager::score = 300;
    Click("PauseMenu", "Restart");
    EXPECT_EQ(GameManager::currentState, GameState::Playing);
    EXPECT_EQ(MenuManager::currentState, MenuState::GamePlayingMenu);
    EXPECT_EQ(DataManager::score, 0);
    EXPECT_EQ(Analytics::CountDesignEvents("Restart"), 1);
    EXPECT_FALSE(ReadyBannerExists());
    // Restart goes straight into play without the banners. Three more seconds show that no late
    // banner takes the game out of Playing.
    Seconds(3.0);
    EXPECT_EQ(GameManager::currentState, GameState::Playing);
}

TEST_F(MenuFlowTest, StoreButtonReportsAndOpensTheStore) {
    Click("MainMenu", "Store");
    // The event is checked before further frames run. The scene change needs those frames, so the
    // active scene is looked at after them.
    EXPECT_TRUE(Analytics::HasDesignEvent("Click:Store"));
    Frames(3);
    EXPECT_EQ(SceneManager::activeSceneName(), "Store");
    EXPECT_EQ(MenuManager::currentState, MenuState::StoreMenu);
}

TEST_F(MenuFlowTest, BackKeyPausesPlayOpensTheQuitDialogInTheMenusAndIsIgnoredElsewhere) {
    // The dialog is reached through its Yes button and kept by reference, because the test has to
    // look at it while it is inactive as well.
    GameObject& dialog = Control("QuitDialog", "Yes")->transform().parent()->gameObject();
    Click("MainMenu", "Arcade");
    PressBack();  // Ready banner: nothing
    EXPECT_EQ(GameManager::currentState, GameState::PlayAnimation);
    StartArcade();
    PressBack();
    EXPECT_EQ(GameManager::currentState, GameState::Pause);
    EXPECT_EQ(MenuManager::currentState, MenuState::PauseMenu);
    EXPECT_FALSE(dialog.activeSelf());  // pausing does not also offer to quit
    // A second press in the pause menu neither resumes the round nor offers to quit.
    PressBack();
    EXPECT_EQ(GameManager::currentState, GameState::Pause);
    EXPECT_EQ(MenuManager::currentState, MenuState::PauseMenu);

    Click("PauseMenu", "Resume");
    // With one life left, a single ReduceLife ends the round, and the reward offer comes before
    // the game-over menu.
    DataManager::lives = 1;
    DataManager::ReduceLife();  // the last goal
    EXPECT_EQ(GameManager::currentState, GameState::Over);
    EXPECT_EQ(MenuManager::currentState, MenuState::DoubleRewardMenu);
    PressBack();
    EXPECT_EQ(MenuManager::currentState, MenuState::DoubleRewardMenu);
    // Longer than the offer's countdown of about three seconds, so the menu moves on by itself.
    // The back key could not skip the offer.
    Seconds(3.5);
    EXPECT_EQ(MenuManager::currentState, MenuState::GameOverMenu);
    PressBack();
    EXPECT_EQ(MenuManager::currentState, MenuState::GameOverMenu);
    EXPECT_FALSE(dialog.activeSelf());

    Click("GameOverMenu", "MainMenu");
    Seconds(1.0);
    PressBack();
    // While the dialog is open the menus are in EmptyMenu, which shows no panel. Answering No
    // brings the main menu back.
    EXPECT_EQ(MenuManager::currentState, MenuState::EmptyMenu);
    EXPECT_TRUE(dialog.activeSelf());
    Seconds(1.0);
    EXPECT_TRUE(ShownPanels().empty());
    // The dialog stays until one of its controls answers: the key again changes nothing.
    PressBack();
    Seconds(1.0);
    EXPECT_TRUE(dialog.activeSelf());
    EXPECT_EQ(MenuManager::currentState, MenuState::EmptyMenu);
    EXPECT_TRUE(ShownPanels().empty());
    Click("QuitDialog", "No");
    EXPECT_FALSE(dialog.activeSelf());
    EXPECT_EQ(MenuManager::currentState, MenuState::MainMenu);
    EXPECT_FALSE(Application::quitRequested());
}

TEST_F(MenuFlowTest, CountdownRunsFullOnEveryOfferAndStopsWithItsPanel) {
    GameObject& bar = *Control("DoubleRewardMenu", "Countdown");
    UIProgressBar& progress = *bar.GetComponent<UIProgressBar>();
    // The second pass shows that the bar is full again on a new offer and does not go on from
    // where the first one ended.
    for (int round = 0; round < 2; ++round) {
        StartArcade();
        DataManager::lives = 1;
        DataManager::ReduceLife();
        EXPECT_TRUE(bar.activeInHierarchy());
        EXPECT_FLOAT_EQ(progress.value(), 1.0f) << round;
        // The bar drains from 1 to 0 in three seconds, so after 1.5 s it stands at 0.5. A further
        // 1.55 s makes 3.05 s, just past the end, and the game-over menu is open.
        Seconds(1.5);
        EXPECT_NEAR(progress.value(), 0.5f, 0.03f);
        EXPECT_EQ(MenuManager::currentState, MenuState::DoubleRewardMenu);
        Seconds(1.55);
        EXPECT_EQ(MenuManager::currentState, MenuState::GameOverMenu);
        EXPECT_FALSE(bar.activeInHierarchy());
        Click("GameOverMenu", "MainMenu");
        Seconds(4.0);  // a countdown left running would reopen the game-over menu
        EXPECT_EQ(MenuManager::currentState, MenuState::MainMenu);
    }
}

TEST_F(MenuFlowTest, QuitAnswersOnlyToYes) {
    auto* exit = menus()->GetComponent<ExitGame>();
    // The caption is compared exactly: these four do nothing, the empty one included, and the
    // Chinese word for yes is the one that quits.
    for (const char* caption : {"No", "", "yes", "Quit"}) exit->GetButtonClick(caption);
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_EQ(Debug::Count("ExitGame::GetButtonClick::DoQuit"), 0);
    exit->GetButtonClick("是");
    EXPECT_TRUE(Application::quitRequested());
    // The quit path writes one log line, so the count shows that it ran once.
    EXPECT_EQ(Debug::Count("ExitGame::GetButtonClick::DoQuit"), 1);
}

TEST_F(MenuFlowTest, LanguageSelectionTakesTheUIInputWhileOpen) {
    GameObject& overlay = Control("Settings", "Korean")->transform().parent()->gameObject();
    Click("MainMenu", "Settings");
    ASSERT_TRUE(overlay.activeSelf());
    // With no current UICamera the main menu's buttons are dead, yet the selection's own buttons
    // still answer, as the Sound click below shows.
    EXPECT_FALSE(UICamera::current);
    Click("MainMenu", "Arcade");  // under the selection: the toolkit takes no clicks
    EXPECT_EQ(GameManager::currentState, GameState::NotStart);
    EXPECT_TRUE(overlay.activeSelf());

    // Sound switches at once and leaves the selection open, while choosing a language closes it.
    Click("Settings", "Sound");
    EXPECT_FALSE(GameSettings::SoundOn);
    EXPECT_EQ(
        Control("Settings", "Sound")->transform().Find("Caption")->gameObject().GetComponent<UILabel>()->text,
        Localization::Get("Menu/Sound Off"));
    Click("Settings", "Korean");
    // One click has to bring three things into line: the game's own setting, the UI text table and
    // the language code of the localization manager.
    EXPECT_EQ(GameSettings::currentLanguage, GameSettings::Language::Korean);
    EXPECT_EQ(Localization::language(), "한국의");
    EXPECT_EQ(LocalizationManager::CurrentLanguageCode(), "ko");
    EXPECT_FALSE(overlay.activeSelf());
    EXPECT_TRUE(UICamera::current);
    // The labels take up the new language by the next frame, so the caption is read after it.
    Frame();
    EXPECT_EQ(Control("MainMenu", "Arcade")
                  ->transform()
                  .Find("Caption")
                  ->gameObject()
                  .GetComponent<UILabel>()
                  ->text,
              "아케이드");
    Click("MainMenu", "Arcade");  // the toolkit answers again
    EXPECT_EQ(GameManager::currentState, GameState::PlayAnimation);
}

TEST_F(MenuFlowTest, BackKeyWithTheLanguageSelectionOpenOnlyClosesIt) {
    GameObject& overlay = Control("Settings", "Korean")->transform().parent()->gameObject();
    GameObject& dialog = Control("QuitDialog", "Yes")->transform().parent()->gameObject();
    Click("MainMenu", "Settings");
    ASSERT_TRUE(overlay.activeSelf());
    PressBack();
    // The wait would reveal a quit dialog opened late by the same key press: one press must be
    // used up by the selection alone.
    Seconds(1.0);
    EXPECT_FALSE(overlay.activeSelf());
    EXPECT_FALSE(dialog.activeSelf());
    EXPECT_EQ(MenuManager::currentState, MenuState::MainMenu);
    EXPECT_EQ(ShownPanels(), Shown{"MainMenu"});
    EXPECT_TRUE(UICamera::current);
    // The next back key is the menus' again.
    PressBack();
    EXPECT_TRUE(dialog.activeSelf());
    EXPECT_EQ(MenuManager::currentState, MenuState::EmptyMenu);
}

// A player hammering the screen and the back key: whatever happens, one menu at most is shown and
// the menu always matches a game state the flow allows.
TEST_F(MenuFlowTest, RandomTapsAndBackKeysNeverBreakTheFlow) {
    // The fixed seed repeats the same steps in each run, so a failing step number can be found
    // again. Taking remainders of the raw output keeps the sequence independent of the library's
    // own distributions.
    std::mt19937 rng(7);
    std::vector<GameObject*> targets;
    // Takes the panels' direct children that have a box collider. The pointers belong to the
    // loaded scene, so the list has to be collected again after a return from the store.
    auto collectTargets = [&] {
        targets.clear();
        for (Transform* panel : menus()->transform().children()) {
            for (Transform* c : panel->children()) {
                if (c->gameObject().GetComponent<UIBoxCollider>()) targets.push_back(&c->gameObject());
            }
        }
    };
    collectTargets();
    // StoreMenu falls under the default and would be refused, which is why the loop below deals
    // with the store before it asks. PlayAnimation counts as playing because the banners run under
    // the playing menu.
    auto allowed = [](MenuState m, GameState g) {
        switch (m) {
            case MenuState::MainMenu:
            case MenuState::EmptyMenu:
            case MenuState::FreeCoinsMenu:
                return g == GameState::NotStart;
            case MenuState::GamePlayingMenu:
                return g == GameState::Playing || g == GameState::PlayAnimation;
            case MenuState::PauseMenu:
                return g == GameState::Pause;
            case MenuState::DoubleRewardMenu:
            case MenuState::GameOverMenu:
                return g == GameState::Over;
            default:
                return false;
        }
    };
    // A handle, because a trip to the store destroys this dialog with its scene.
    Handle<GameObject> dialog = &Control("QuitDialog", "Yes")->transform().parent()->gameObject();
    for (int step = 0; step < 1500; ++step) {
        // Of ten values, six tap a control, two press the back key, and 8 answers an open dialog
        // with No. The value 9, or 8 with the dialog closed, lets 0 to 29 frames pass.
        const int action = static_cast<int>(rng() % 10);
        if (action < 6) {
            ClickAt(ScreenPos(*targets[rng() % targets.size()]));  // on a control, shown or not
        } else if (action < 8) {
            PressBack();
        } else if (action == 8 && dialog && dialog->activeSelf()) {
            Click("QuitDialog", "No");
        } else {
            Frames(static_cast<int>(rng() % 30));
        }
        if (SceneManager::activeSceneName() == "Store") {
            // A tap that reached the Store button: leave the store by its back key, as a player would.
            Frames(1);
            ASSERT_EQ(MenuManager::currentState, MenuState::StoreMenu);
            PressBack();
            Frames(2);
            ASSERT_EQ(SceneManager::activeSceneName(), "Game") << "step " << step;
            // The reloaded scene has new menu objects, so the targets and the dialog are looked up
            // afresh before the next step uses them.
            EnsureMenus();
            collectTargets();
            dialog = &Control("QuitDialog", "Yes")->transform().parent()->gameObject();
            continue;
        }
        ASSERT_LE(ShownPanels().size(), 1u) << "step " << step;
        ASSERT_TRUE(allowed(MenuManager::currentState, GameManager::currentState))
            << "step " << step << ": " << ToString(MenuManager::currentState) << " in "
            << ToString(GameManager::currentState);
    }
    // Guards against an empty success: the random steps must really have started at least three
    // rounds.
    EXPECT_GE(Analytics::CountDesignEvents("Arcade:Start") + Analytics::CountDesignEvents("Endless:Start"),
              3);
}

}  // namespace
}  // namespace sh
