#include <limits>

#include "RoundFixture.h"
#include "platform/engine/Debug.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/sdk/Analytics.h"
#include "round/LevelManager.h"
#include "startup/CheatMaster.h"

namespace sh {
namespace {

using test::RoundTest;

TEST_F(RoundTest, FirstLaunchDefaults) {
    EXPECT_EQ(DataManager::lives, 3);
    EXPECT_EQ(DataManager::totalCoins, 0);
    EXPECT_EQ(DataManager::effect, BallEffect::None);
    EXPECT_EQ(DataManager::model, BallModel::Soccer01);
    EXPECT_EQ(DataManager::gloves, Gloves::Blue);
    EXPECT_EQ(DataManager::player, Players::Player01);
}

TEST_F(RoundTest, LosingTheLastLiveWhilePlayingEndsTheRoundButNotOtherwise) {
    GameManager::EnterGameState(GameState::Playing);
    // Lives start at 3: this call leaves 2 and the next leaves 1, so the round goes on. The third
    // brings them to 0 during PlayAnimation, which must not end it.
    DataManager::ReduceLife();
    EXPECT_TRUE(Analytics::HasDesignEvent("Arcade:LifeCount2"));
    DataManager::ReduceLife();
    EXPECT_EQ(GameManager::currentState, GameState::Playing);
    GameManager::EnterGameState(GameState::PlayAnimation);
    DataManager::ReduceLife();  // a ball in flight during a banner
    EXPECT_EQ(DataManager::lives, 0);
    EXPECT_EQ(GameManager::currentState, GameState::PlayAnimation);
    GameManager::EnterGameState(GameState::Playing);
    // Lives are already 0 here, so one is put back to make the next loss the last one while
    // Playing.
    DataManager::lives = 1;
    DataManager::ReduceLife();
    EXPECT_TRUE(Analytics::HasDesignEvent("Arcade:LifeCount0"));
    EXPECT_EQ(GameManager::currentState, GameState::Over);
}

TEST_F(RoundTest, CoinOperationsKeepMemoryAndDiskTogether) {
    DataManager::AddCoin(120);
    EXPECT_EQ(DataManager::collectedCoins, 120);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 120);
    // The fractional cost counts as 99 here: 120 - 99 = 21. Rounding it up to 100 would leave 20.
    DataManager::ReduceCoin(99.9f);
    EXPECT_EQ(DataManager::totalCoins, 21);
    EXPECT_EQ(DataManager::collectedCoins, 21);
    // Another part of the game changed the balance on disk: the reward adds to that.
    PlayerPrefs::SetInt("Coins", 1000);
    // Adding to the 21 in memory would give 71 and wipe out the change on disk. collectedCoins
    // stays at 21, since this call, unlike AddCoin, does not touch it.
    DataManager::AddTotalCoins(50);
    EXPECT_EQ(DataManager::totalCoins, 1050);
    EXPECT_EQ(DataManager::collectedCoins, 21);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 1050);
    DataManager::IncreaseOneMaxLife();
    DataManager::SetBallModel(BallModel::Bomb01);
    DataManager::SetGloves(Gloves::Red);
    DataManager::SetBallEffect(BallEffect::Fire02);
    DataManager::SetPlayers(Players::Player03);
    // Refills lives to the raised maximum, 3 + 1 = 4, and must keep each selection made above.
    DataManager::Reset();
    EXPECT_EQ(DataManager::lives, 4);
    EXPECT_EQ(PlayerPrefs::GetInt("Model"), 4);
    EXPECT_EQ(DataManager::gloves, Gloves::Red);
    EXPECT_EQ(DataManager::effect, BallEffect::Fire02);
    EXPECT_EQ(DataManager::player, Players::Player03);
}

// Taking coins is the store's ReduceCoin alone: an amount below 0 from outside (a document, a
// setting) adds nothing, and the balance never drops for it.
TEST_F(RoundTest, AddingANegativeAmountTakesNoCoins) {
    PlayerPrefs::SetInt("Coins", 300);
    DataManager::Reset();
    DataManager::AddTotalCoins(-1000);
    DataManager::AddTotalCoins(std::numeric_limits<int>::min());
    DataManager::AddCoin(-5);
    DataManager::AddCoinAndEXP(-7);
    EXPECT_EQ(DataManager::totalCoins, 300);
    EXPECT_EQ(DataManager::collectedCoins, 0);
    EXPECT_EQ(LevelManager::CurrentEXP, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 300);
}

TEST_F(RoundTest, ComboSurvivesResetsAndRestarts) {
    Combo::Add();
    Combo::Add();
    Combo::Add();
    // Neither a manager reset nor a new round may clear the count; it takes Combo::Reset().
    GameManager::Reset();
    GameManager::EnterGameState(GameState::NotStart);
    EXPECT_EQ(Combo::count, 3);
    Combo::Reset();
    EXPECT_EQ(Combo::count, 0);
}

TEST_F(RoundTest, SavedSelectionsOutsideTheirTemplatesFallBackToTheFirst) {
    // 20 is one past the highest model index, 19, and -1 is below the range; Players already falls
    // back at 3.
    PlayerPrefs::SetInt("Model", 20);
    PlayerPrefs::SetInt("Effect", -1);
    PlayerPrefs::SetInt("Gloves", 4);  // the last valid value stays
    PlayerPrefs::SetInt("Players", 3);
    DataManager::Reset();
    // The second reset meets the same bad values, and the count of 1 below shows that the warning
    // is not repeated.
    DataManager::Reset();
    EXPECT_EQ(DataManager::model, BallModel::Soccer01);
    EXPECT_EQ(DataManager::effect, BallEffect::None);
    EXPECT_EQ(DataManager::gloves, Gloves::Color);
    EXPECT_EQ(DataManager::player, Players::Player01);
    EXPECT_EQ(Debug::Count("Saved selection \"Model\" = 20 is out of range (0 to 19); using 0"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Model"), 20);  // the saved value itself is left alone
}

// Only a game started with --developer has the key: a desktop player has a keyboard.
TEST_F(RoundTest, F9GrantsNinetyNineCoinsOncePerPressOnlyToADeveloper) {
    world().CreateObject("Cheat").AddComponent<CheatMaster>();
    LevelManager::CurrentLevel = 20;  // far from a level-up, whose coins would add to these
    auto press = [this] {
        Input::SetKey(KeyCode::F9, true);
        Frames(5);  // held
        Input::SetKey(KeyCode::F9, false);
        Frames(1);
    };
    press();
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 0) << "a player's F9";
    CheatMaster::enabled = true;
    press();
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 99);
    press();
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 198);
    EXPECT_EQ(DataManager::collectedCoins, 198);
}

}  // namespace
}  // namespace sh
