/*
 * Checks the round's state machine: what entering a state resets, enables, hides or destroys, and
 * how it affects the clock and the analytics events. The tests call GameManager::EnterGameState
 * and then look at once or after some frames, because part of the work happens inside the call and
 * part in a later frame. RoundTest supplies the scene objects that react to a state change; the
 * last test runs without them, where the state is merely stored.
 */
#include "RoundFixture.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "platform/sdk/Analytics.h"
#include "round/Labels.h"

namespace sh {
namespace {

using test::RoundTest;

// Has no behaviour of its own; it takes the place of a spawner so that a test can read enabled().
class Dummy : public Component {};

TEST_F(RoundTest, SceneStartEntersNotStartOnceAndLaterEntriesResetTheRound) {
    // The fixture's scene has already entered NotStart by now, so the explicit entry below is the
    // second one, which must clear the values spoiled in between.
    EXPECT_EQ(GameManager::currentState, GameState::NotStart);
    EXPECT_TRUE(Debug::Contains("Enter Game StateNotStart"));
    EXPECT_FALSE(NotStartState::isFirstTime);
    DataManager::score = 500;
    DataManager::lives = 1;
    GameManager::playingTime = 12.0f;
    GameManager::EnterGameState(GameState::NotStart);
    EXPECT_EQ(DataManager::score, 0);
    EXPECT_EQ(DataManager::lives, 3);
    EXPECT_EQ(GameManager::playingTime, 0.0f);
}

TEST_F(RoundTest, PauseAllButFreezesTimeAndOnlyPlayingCountsPlayTime) {
    GameManager::EnterGameState(GameState::Playing);
    Seconds(1.0);
    EXPECT_NEAR(GameManager::playingTime, 1.0f, 0.02f);
    struct Case {
        GameState state;
        float timeScale;
    };
    // Each case returns to Playing first, so each starts from a running clock. Pause uses a tiny
    // scale instead of zero, and what half a second adds at 1e-11 is far below the 1e-6 tolerance.
    // NotStart expects 0 because entering it clears the play time.
    for (Case c : {Case{GameState::Pause, 1e-11f}, Case{GameState::PlayAnimation, 1.0f},
                   Case{GameState::Over, 1.0f}, Case{GameState::NotStart, 1.0f}}) {
        GameManager::EnterGameState(GameState::Playing);
        float before = GameManager::playingTime;
        GameManager::EnterGameState(c.state);
        EXPECT_EQ(Time::timeScale, c.timeScale) << ToString(c.state);
        Seconds(0.5);
        float expected = c.state == GameState::NotStart ? 0.0f : before;
        EXPECT_NEAR(GameManager::playingTime, expected, 1e-6f) << ToString(c.state);
    }
    GameManager::EnterGameState(GameState::Playing);
    EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST_F(RoundTest, EndlessPlayTimeEventsKeepTheirThresholdAcrossRoundsUntilTheSceneReloads) {
    DataManager::mode = GameMode::Endless;
    GameManager::EnterGameState(GameState::Playing);
    // 130 seconds pass the marks at 60 and 120, so the next one is 180.
    Seconds(130);
    EXPECT_TRUE(Analytics::HasDesignEvent("Endless:PlayTime60"));
    EXPECT_TRUE(Analytics::HasDesignEvent("Endless:PlayTime120"));
    GameManager::EnterGameState(GameState::NotStart);  // a new round
    GameManager::EnterGameState(GameState::Playing);
    // The new round's clock starts at 0 but the mark stays at 180, so 179 seconds send nothing and
    // two more send it. The event for 60 is not sent again.
    Seconds(179);
    EXPECT_FALSE(Analytics::HasDesignEvent("Endless:PlayTime180"));
    Seconds(2);
    EXPECT_TRUE(Analytics::HasDesignEvent("Endless:PlayTime180"));
    EXPECT_EQ(Analytics::CountDesignEvents("Endless:PlayTime60"), 1);

    // A new load of the scene starts the thresholds over.
    SceneManager::Register("RoundTest.Reload", &BuildRoundObjects);
    SceneManager::LoadScene("RoundTest.Reload");
    Frames(2);
    // The old manager belonged to the scene that was replaced, so the fixture's pointer must be
    // looked up again before it is used.
    manager = GameObject::Find("GameManager")->GetComponent<GameManager>();
    // Without this, the events of the earlier rounds would satisfy the checks below.
    Analytics::Clear();
    GameManager::EnterGameState(GameState::Playing);
    Seconds(61);
    EXPECT_TRUE(Analytics::HasDesignEvent("Endless:PlayTime60"));
    EXPECT_FALSE(Analytics::HasDesignEvent("Endless:PlayTime240"));

    // Arcade rounds send none.
    Analytics::Clear();
    DataManager::mode = GameMode::Arcade;
    GameManager::EnterGameState(GameState::NotStart);
    GameManager::EnterGameState(GameState::Playing);
    Seconds(130);
    EXPECT_FALSE(Analytics::HasDesignEvent("Endless:PlayTime120"));
    // The 61 endless seconds moved the mark from 60 to 120. The 130 arcade seconds pass it without
    // sending an event or moving it on.
    EXPECT_EQ(manager->targetTimeForAnalytics, 120.0f);
}

TEST_F(RoundTest, PlayingEnablesTheModesSpawnerAndHidesTheOtherCounterLater) {
    GameObject& lifeLabel = world().CreateObject("Lives");
    GameObject& levelBar = world().CreateObject("LevelBar");
    auto& arcade = world().CreateObject("Arcade").AddComponent<Dummy>();
    auto& endless = world().CreateObject("Endless").AddComponent<Dummy>();
    playing->lifeLabel = &lifeLabel;
    playing->levelBar = &levelBar;
    playing->mySoccerManagerArcade = &arcade;
    playing->mySoccerManagerEndless = &endless;

    // The mode must be set before Playing is entered, since that is when the spawner is chosen.
    DataManager::mode = GameMode::Arcade;
    GameManager::EnterGameState(GameState::Playing);
    EXPECT_TRUE(arcade.enabled());
    EXPECT_FALSE(endless.enabled());
    EXPECT_TRUE(levelBar.activeSelf());  // not in the same frame
    Frames(1);
    EXPECT_FALSE(levelBar.activeSelf());
    EXPECT_TRUE(lifeLabel.activeSelf());
    EXPECT_TRUE(Debug::Contains("Arcade"));

    // Arcade play hid the bar, so it is shown again by hand; the endless half then checks that it
    // stays visible while the life label goes.
    levelBar.SetActive(true);
    DataManager::mode = GameMode::Endless;
    GameManager::EnterGameState(GameState::Playing);
    Frames(1);
    EXPECT_FALSE(arcade.enabled());
    EXPECT_TRUE(endless.enabled());
    EXPECT_FALSE(lifeLabel.activeSelf());
    EXPECT_TRUE(levelBar.activeSelf());
}

TEST_F(RoundTest, PauseAndOverClearTheFloatingLabels) {
    for (GameState s : {GameState::Pause, GameState::Over}) {
        GameObject& label = world().CreateObject("Slogan");
        label.tag = "LabelSprite";
        // The handle turns false once its object is destroyed, so it can still be asked after the
        // frame, when the plain reference can no longer be used.
        Handle<GameObject> h(&label);
        GameManager::EnterGameState(GameState::Playing);
        GameManager::EnterGameState(s);
        Frames(1);
        EXPECT_FALSE(h) << ToString(s);
    }
}

TEST_F(RoundTest, ReadyThenGoLeadBackToPlaying) {
    GameManager::EnterGameState(GameState::Playing);
    GameObject& ready = world().CreateObject("Ready");
    // Adding the component switches to PlayAnimation within the call, with no frame in between.
    // The way back is tied to the end of the "Go" object: Playing returns after it is destroyed
    // and a frame has run.
    ready.AddComponent<LabelReady>();
    EXPECT_EQ(GameManager::currentState, GameState::PlayAnimation);
    GameObject& go = world().CreateObject("Go");
    go.AddComponent<LabelGo>();
    Destroy(&go);
    Frames(1);
    EXPECT_EQ(GameManager::currentState, GameState::Playing);
}

// Uses plain TEST and a bare App, so none of the round's objects exist. The state still changes,
// but the "Enter Game State" log line seen in the first test is not written.
TEST(GameManagerNoSubscribers, StoresTheStateQuietly) {
    auto dir = test::MakeTempDir();
    App app(test::TestOptions(dir));
    GameManager::EnterGameState(GameState::Over);
    EXPECT_EQ(GameManager::currentState, GameState::Over);
    EXPECT_FALSE(Debug::Contains("Enter Game StateOver"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sh
