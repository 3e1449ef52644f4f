/*
 * Tests the menu state machine on ten small panels built by hand, without the Game scene. Entering
 * a state hides the panels that are showing and shows the one that belongs to it, and each panel
 * passes this on to its elements, one that flies and one that is switched on and off. The tests
 * observe this through the panels' shown flags, their fly sounds, a shared record of elements
 * going off, and the flying element's position over time. Flags, sounds and the record change at
 * once, while the flight needs frames.
 */
#include <string>
#include <vector>

#include "TestApp.h"
#include "menus/MenuManager.h"
#include "menus/PanelControl.h"
#include "menus/UIElementControl.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Time.h"
#include "platform/ui/UIRoot.h"

namespace sh {
namespace {

// Global, so it outlives a test, and SetUp has to clear it.
std::vector<std::string> g_hidden;  // panels whose on-off element went off, in order

// Sits on a panel's on-off element, so switching that element off writes down the panel's name.
class HideRecorder : public Component {
  public:
    std::string panel;
    void OnDisable() override { g_hidden.push_back(panel); }
};

// Ten small panels, each with a flying element (leaving to the left) and an on-off element.
class MenuStateMachineTest : public test::AppTest {
  protected:
    // The position in this list is the panel's number in the whole fixture. It must match the
    // order of the manager's fields in SetUp, or names and panels would be mixed up.
    static constexpr const char* kNames[10] = {"main",      "gameMode",    "settings", "pause",
                                               "playing",   "gameOver",    "language", "store",
                                               "freeCoins", "doubleReward"};
    void SetUp() override {
        AppTest::SetUp();
        SceneManager::ResetState();  // not the Game scene: the manager must not pick a menu itself
        g_hidden.clear();
        // 4410 silent samples at 44100 per second last 0.1 s, so the 0.2 s of Quiet() outlasts the
        // clip.
        clip_ = MakeClip("fly", std::vector<float>(4410, 0.0f), 44100);  // 0.1 s
        World& w = world();
        w.BeginBuild();
        GameObject& root = w.CreateObject("UI Root");
        root.AddComponent<UIRoot>();
        GameObject& mmObject = w.CreateObject("Menus", &root.transform());
        manager_ = &mmObject.AddComponent<MenuManager>();
        // Pointers to the manager's own handles, in the order of kNames, so that the loop below
        // can fill each one by its number.
        Handle<PanelControl>* fields[10] = {&manager_->mainMenu,      &manager_->gameModeMenu,
                                            &manager_->settingsMenu,  &manager_->pauseMenu,
                                            &manager_->playingMenu,   &manager_->gameOverMenu,
                                            &manager_->languageMenu,  &manager_->storeMenu,
                                            &manager_->freeCoinsMenu, &manager_->doubleRewardMenu};
        for (int i = 0; i < 10; ++i) {
            GameObject& p = w.CreateObject(kNames[i], &mmObject.transform());
            auto& panel = p.AddComponent<PanelControl>();
            panel.flySound = clip_;
            GameObject& fly = w.CreateObject("fly", &p.transform());
            fly.transform().SetLocalPosition(Vector3(-200.0f, 100.0f, 0.0f));
            auto& f = fly.AddComponent<UIElementControl>();
            f.direction = UIMoveDirection::Left;
            f.showTime = 0.5f;
            f.showDelayTime = 0.1f;
            GameObject& onoff = w.CreateObject("onoff", &p.transform());
            auto& o = onoff.AddComponent<UIElementControl>();
            o.moveStyle = UIMoveStyle::OnOff;
            onoff.AddComponent<HideRecorder>().panel = kNames[i];
            // Starts off, which agrees with a panel that has not been shown yet.
            onoff.SetActive(false);
            panel.elements = {&f, &o, nullptr};  // an absent element is skipped
            *fields[i] = &panel;
            panels_.push_back(&panel);
        }
        w.EndBuild();
        Frame();  // the manager publishes its panels
        // Cleared again, because building the panels and running the first frame may already have
        // recorded elements going off.
        g_hidden.clear();
    }
    void Frame() { app().Frame(); }
    void Quiet() { Seconds(0.2); }  // every fly sound has ended
    // Counts panels whose source is playing, so one panel counts once at most. Destroyed panels
    // and panels without a source are passed over.
    int SoundsPlaying() const {
        int n = 0;
        for (const auto& p : panels_) {
            if (!p) continue;
            if (auto* s = p->GetComponent<AudioSource>(); s && s->isPlaying()) ++n;
        }
        return n;
    }
    // Reads the panels' flags and not their positions, so a panel counts as shown while it is
    // still flying in. Names come out in the order of kNames.
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (int i = 0; i < 10; ++i) {
            if (panels_[i] && panels_[i]->Showed()) out.push_back(kNames[i]);
        }
        return out;
    }
    UIElementControl& FlyOf(int i) const {
        return *panels_[i]
                    ->gameObject()
                    .transform()
                    .Find("fly")
                    ->gameObject()
                    .GetComponent<UIElementControl>();
    }
    GameObject& OnOffOf(int i) const {
        return panels_[i]->gameObject().transform().Find("onoff")->gameObject();
    }

    MenuManager* manager_ = nullptr;
    std::vector<Handle<PanelControl>> panels_;
    AudioClipRef clip_;
};

TEST_F(MenuStateMachineTest, EachStateShowsOnlyItsPanelWithOneFlySoundPerPanelThatMoves) {
    struct Case {
        MenuState state;
        const char* panel;  // nullptr: none
    };
    // The list ends with the main menu twice, to cover entering the state that is already current.
    const Case cases[] = {{MenuState::MainMenu, "main"},
                          {MenuState::SettingsMenu, "settings"},
                          {MenuState::GameModeMenu, "gameMode"},
                          {MenuState::PauseMenu, "pause"},
                          {MenuState::GameOverMenu, "gameOver"},
                          {MenuState::GamePlayingMenu, "playing"},
                          {MenuState::LanguageModeMenu, "language"},
                          {MenuState::StoreMenu, "store"},
                          {MenuState::FreeCoinsMenu, "freeCoins"},
                          {MenuState::DoubleRewardMenu, "doubleReward"},
                          {MenuState::EmptyMenu, nullptr},
                          {MenuState::MainMenu, "main"},
                          {MenuState::MainMenu, "main"}};
    const char* previous = nullptr;
    for (const Case& c : cases) {
        // Lets the sounds of the previous step end, so that the count below belongs to this change
        // alone.
        Quiet();
        MenuManager::EnterMenuState(c.state);
        EXPECT_EQ(MenuManager::currentState, c.state);
        std::vector<std::string> expected;
        if (c.panel) expected.push_back(c.panel);
        EXPECT_EQ(Shown(), expected) << ToString(c.state);
        // One sound for the panel hidden, one for the panel shown (the same source when it is the same
        // panel).
        const bool same = previous && c.panel && std::string(previous) == c.panel;
        // The first case gives 1, as nothing was shown before. Main to settings gives 2, the
        // reward menu to the empty one 1, and main to main 1.
        EXPECT_EQ(SoundsPlaying(), same ? 1 : (previous ? 1 : 0) + (c.panel ? 1 : 0)) << ToString(c.state);
        previous = c.panel;
    }
}

TEST_F(MenuStateMachineTest, HidingRunsInTheManagersPanelOrder) {
    // The panels are shown directly, past the manager, because a menu state would never leave all
    // ten open at once.
    for (const auto& p : panels_) p->Show();
    MenuManager::EnterMenuState(MenuState::EmptyMenu);
    // Here gameOver comes before playing, unlike in kNames: the order checked is the one in which
    // the manager hides, not the one in which the panels were built.
    const std::vector<std::string> expected = {"main",      "gameMode",    "settings", "pause",
                                               "gameOver",  "playing",     "language", "store",
                                               "freeCoins", "doubleReward"};
    EXPECT_EQ(g_hidden, expected);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(MenuStateMachineTest, ShowingAShownPanelOrHidingAHiddenOneDoesNothing) {
    PanelControl& p = *panels_[0];
    // The panels start hidden, so this first Hide has nothing to do and must stay silent.
    p.Hide();
    EXPECT_EQ(SoundsPlaying(), 0);
    p.Show();
    EXPECT_EQ(SoundsPlaying(), 1);
    Quiet();
    p.Show();
    EXPECT_EQ(SoundsPlaying(), 0);
    EXPECT_TRUE(p.Showed());
    p.Hide();
    EXPECT_EQ(SoundsPlaying(), 1);
    Quiet();
    p.Hide();
    EXPECT_EQ(SoundsPlaying(), 0);
}

TEST_F(MenuStateMachineTest, HiddenPanelStaysOnWithItsElementsOffOrOutOfView) {
    UIElementControl& fly = FlyOf(0);
    // originalPos is the place when shown and targetPos the place when hidden. The flying element
    // moves between the two.
    const Vector3 shown = fly.originalPos();
    // Created hidden: 2.1 units to the left of where the scene placed it.
    EXPECT_NEAR(fly.transform().position().x, shown.x - 2.1f, 1e-5f);
    EXPECT_NEAR(fly.transform().position().y, shown.y, 1e-5f);
    MenuManager::EnterMenuState(MenuState::MainMenu);
    Seconds(1.0);
    EXPECT_TRUE(OnOffOf(0).activeSelf());
    EXPECT_NEAR(glm::distance(fly.transform().position(), shown), 0.0f, 1e-5f);
    MenuManager::EnterMenuState(MenuState::PauseMenu);
    Seconds(1.0);
    // The panel's own object stays active after hiding. What goes is the on-off element, by being
    // switched off, and the flying one, by moving away.
    EXPECT_TRUE(panels_[0]->gameObject().activeSelf());
    EXPECT_FALSE(OnOffOf(0).activeSelf());
    EXPECT_NEAR(glm::distance(fly.transform().position(), fly.targetPos()), 0.0f, 1e-5f);
}

TEST_F(MenuStateMachineTest, PanelsFlyInRealTimeWhileTheGameIsPaused) {
    // Scaled time almost stands still, so a flight driven by it would not get anywhere within this
    // test.
    Time::timeScale = 1e-11f;
    UIElementControl& fly = FlyOf(3);
    MenuManager::EnterMenuState(MenuState::PauseMenu);
    Seconds(0.05);  // inside the delay: not moved yet
    EXPECT_NEAR(fly.transform().position().x, fly.targetPos().x, 1e-5f);
    Seconds(0.3);  // under way, out-quartic: well past half of the way
    // The share of the way covered, 0 at the hidden place and 1 at the shown one. At 0.35 s the
    // flight has used 0.25 s of its 0.5 s after the 0.1 s delay.
    const float done = (fly.transform().position().x - fly.targetPos().x) / 2.1f;
    EXPECT_GT(done, 0.5f);
    EXPECT_LT(done, 1.0f);
    // Brings the total to 0.75 s, past the 0.6 s of delay and flight together.
    Seconds(0.4);
    EXPECT_NEAR(fly.transform().position().x, fly.originalPos().x, 1e-5f);
}

// Halfway through its time an element coming in is 94 % there (out-quartic); one leaving, after
// its own hide delay, has gone only a quarter of the way (in-quadratic).
TEST_F(MenuStateMachineTest, ElementsFlyInEasingOutAndLeaveAfterTheirHideDelayEasingIn) {
    Time::timeScale = 1e-11f;  // real time throughout
    UIElementControl& fly = FlyOf(0);
    fly.hideDelayTime = 0.3f;
    // 0 when the element is in its shown place, 1 when it is fully hidden.
    auto awayFromShown = [&] { return (fly.originalPos().x - fly.transform().position().x) / 2.1f; };
    MenuManager::EnterMenuState(MenuState::MainMenu);
    // The delay of 0.1 s plus half of the 0.5 s flight: 1 - 0.5^4 = 0.9375. The tolerance leaves
    // room for the time being cut into frames.
    Seconds(0.1 + 0.25);
    EXPECT_NEAR(1.0f - awayFromShown(), 0.9375f, 0.04f);
    Seconds(1.0);
    ASSERT_NEAR(awayFromShown(), 0.0f, 1e-5f);

    MenuManager::EnterMenuState(MenuState::PauseMenu);
    Seconds(0.25);  // inside the hide delay: still shown
    EXPECT_NEAR(awayFromShown(), 0.0f, 1e-5f);
    // Together with the 0.25 s before, this is 0.55 s: the hide delay of 0.3 s and half the
    // flight, so 0.5^2 = 0.25. The next 0.3 s reach 0.85 s, past the end at 0.8 s.
    Seconds(0.05 + 0.25);
    EXPECT_NEAR(awayFromShown(), 0.25f, 0.04f);
    Seconds(0.3);
    EXPECT_NEAR(awayFromShown(), 1.0f, 1e-5f);
}

TEST_F(MenuStateMachineTest, AbsentPanelsAreSkipped) {
    MenuManager::EnterMenuState(MenuState::MainMenu);
    world().Destroy(&panels_[3]->gameObject());  // the pause panel is gone
    // Lets the destruction take effect, so that the manager's handle to the pause panel is empty.
    Frame();
    MenuManager::EnterMenuState(MenuState::PauseMenu);
    // The state changes although there is no panel to show, and the main panel is still hidden.
    // Going back afterwards works as usual.
    EXPECT_EQ(MenuManager::currentState, MenuState::PauseMenu);
    EXPECT_TRUE(Shown().empty());
    MenuManager::EnterMenuState(MenuState::MainMenu);
    EXPECT_EQ(Shown(), std::vector<std::string>{"main"});
}

}  // namespace
}  // namespace sh
