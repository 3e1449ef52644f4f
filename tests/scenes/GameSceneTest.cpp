/*
 * Plays rounds in the loaded Game scene with no input and checks the state each mode ends up in.
 * Each test loads the scene first, then starts a round through the shared static mode and game
 * state. Arcade has to run out of lives, while Endless has to keep going with its lives untouched.
 */
#include "TestApp.h"
#include "ball/SoccerManagerArcade.h"
#include "ball/SoccerManagerEndless.h"
#include "feedback/Display.h"
#include "platform/engine/Debug.h"
#include "round/DataManager.h"
#include "round/GameManager.h"
#include "round/LevelManager.h"

namespace sh {
namespace {

class GameSceneTest : public test::AppTest {
  protected:
    void LoadGame() {
        SceneManager::LoadScene("Game");
        Frames(2);
    }
    // What a mode button does.
    void StartRound(GameMode mode) {
        DataManager::mode = mode;
        GameManager::EnterGameState(GameState::Playing);
        Display::ShowReady(-240);
    }
};

TEST_F(GameSceneTest, AnArcadeRoundWithNoKeeperEndsWhenTheLivesAreGone) {
    LoadGame();
    EXPECT_EQ(GameManager::currentState, GameState::NotStart);
    StartRound(GameMode::Arcade);
    EXPECT_EQ(GameManager::currentState, GameState::PlayAnimation);
    // Capped at 18000 frames, so a round that never ends fails the next check instead of hanging
    // the test.
    for (int i = 0; i < 60 * 300 && GameManager::currentState != GameState::Over; ++i) Frames(1);
    EXPECT_EQ(GameManager::currentState, GameState::Over);
    EXPECT_LE(DataManager::lives, 0);
}

TEST_F(GameSceneTest, EndlessRoundKeepsKickingWithoutLives) {
    LoadGame();
    StartRound(GameMode::Endless);
    Seconds(60);
    EXPECT_EQ(GameManager::currentState, GameState::Playing);
    EXPECT_EQ(DataManager::lives, DataManager::maxLives);
    EXPECT_GE(Debug::Count("Enter Game StatePlaying"), 2);
}

}  // namespace
}  // namespace sh
