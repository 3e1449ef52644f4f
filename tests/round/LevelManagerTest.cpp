#include "feedback/FeedbackFixture.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/UISlider.h"
#include "round/DataManager.h"
#include "round/GameManager.h"
#include "round/LevelManager.h"

namespace sh::test {
namespace {

// The experience track with its bar and banners, in an Endless round.
class LevelManagerTest : public FeedbackTest {
  protected:
    void SetUp() override {
        FeedbackTest::SetUp();
        DataManager::mode = GameMode::Endless;
        GameManager::EnterGameState(GameState::Playing);
    }
    static constexpr double kAnimation = 0.55;  // a bar animation and a frame to spare
    static constexpr double kLevelUpBanner = 1.55;
    static constexpr double kUnlockBanner = 2.05;
};

TEST(LevelNeeds, TableThenFiveHundredMorePerLevel) {
    const int cases[][2] = {{0, 20},    {1, 50},    {5, 210},   {11, 800},
                            {12, 2000}, {13, 2500}, {14, 3000}, {20, 6000}};
    for (const auto& c : cases) EXPECT_EQ(LevelManager::GetExpForLevel(c[0]), c[1]) << "level " << c[0];
    EXPECT_EQ(LevelManager::GetLevelsCount(), 13);
}

TEST_F(LevelManagerTest, TwentyCoinsCompleteLevelZeroThenUnlockTheFirstKick) {
    DataManager::AddCoinAndEXP(20);
    Seconds(kAnimation);
    EXPECT_EQ(LevelManager::CurrentLevel, 1);
    EXPECT_EQ(LevelManager::CurrentEXP, 0);
    EXPECT_EQ(Messages("SpriteLevelUp_GRP").size(), 1u);
    EXPECT_EQ(GameManager::currentState, GameState::PlayAnimation);

    Seconds(kLevelUpBanner);
    EXPECT_TRUE(Messages("SpriteLevelUp_GRP").empty());
    EXPECT_EQ(Messages("SpriteUnlock_0").size(), 1u);

    Seconds(kUnlockBanner);  // then Ready and Go lead back to play
    EXPECT_EQ(Messages("SpriteReady").size(), 1u);
    Seconds(2.2);
    EXPECT_EQ(GameManager::currentState, GameState::Playing);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(LevelManagerTest, OverflowIsCappedAtTheNeedOfTheLevelJustCompleted) {
    DataManager::AddCoinAndEXP(100);  // 80 over, of which 20 carry
    Seconds(2 * kAnimation);
    EXPECT_EQ(LevelManager::CurrentLevel, 1);
    EXPECT_EQ(LevelManager::CurrentEXP, 20);
    EXPECT_EQ(GameObject::Find("Level")->GetComponent<UILabel>()->text, "LV 1");
    EXPECT_EQ(GameObject::Find("EXP")->GetComponent<UILabel>()->text, "20 / 50");
    EXPECT_FLOAT_EQ(GameObject::Find("LevelBar")->GetComponent<UISlider>()->value(), 0.4f);

    // The next launch starts where the animation left the saved values.
    Relaunch();
    BuildRound();
    refs = {};
    BuildFeedback(world(), refs);
    Frames(1);
    EXPECT_EQ(LevelManager::CurrentLevel, 1);
    EXPECT_EQ(LevelManager::CurrentEXP, 20);
}

TEST_F(LevelManagerTest, SavedOnlyWhenAnAnimationEndsAndReachingTheNeedCompletes) {
    DataManager::AddCoinAndEXP(15);
    Frames(2);
    EXPECT_FALSE(PlayerPrefs::HasKey("CurrentEXP"));
    EXPECT_GT(LevelManager::CurrentEXP, 0);  // the bar is on its way
    Seconds(kAnimation);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentEXP", -1), 15);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel", -1), 0);

    DataManager::AddCoinAndEXP(5);
    Seconds(kAnimation);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentEXP", -1), 15);  // the fill to the need saves nothing
    Seconds(kAnimation);
    EXPECT_EQ(LevelManager::CurrentLevel, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentEXP", -1), 0);
}

TEST_F(LevelManagerTest, LevelThirteenPaysThreeHundredNinetyCoins) {
    LevelManager::CurrentLevel = 12;
    LevelManager::CurrentEXP = 1990;
    const int coins = DataManager::totalCoins;
    LevelManager::AddEXP(10);
    Seconds(2 * kAnimation + kLevelUpBanner);
    EXPECT_EQ(LevelManager::CurrentLevel, 13);
    EXPECT_TRUE(Messages("SpriteUnlock_6").empty());
    auto money = Messages("SpriteMoneyUnlock");
    ASSERT_EQ(money.size(), 1u);
    EXPECT_EQ(TextOf(*money[0]), "+ 390");
    EXPECT_EQ(DataManager::totalCoins, coins + 390);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), coins + 390);
    bool reported = false;
    for (const auto& e : Analytics::events()) {
        reported |= e.kind == AnalyticsEvent::Kind::Resource && e.amount == 390.0f &&
                    e.itemType == "GamePlay" && e.itemId == "LevelUp" && e.currency == "coin" &&
                    e.flow == ResourceFlow::Source;
    }
    EXPECT_TRUE(reported);

    Seconds(kUnlockBanner);  // the money banner also leads back through Ready
    EXPECT_EQ(Messages("SpriteReady").size(), 1u);
}

TEST_F(LevelManagerTest, ClosingTheGameDuringTheLevelUpBannerStillPaysItsCoins) {
    LevelManager::CurrentLevel = 12;
    LevelManager::CurrentEXP = 1990;
    const int coins = DataManager::totalCoins;
    LevelManager::AddEXP(10);
    Seconds(2 * kAnimation + 0.3);  // the level-up banner is up
    ASSERT_EQ(LevelManager::CurrentLevel, 13);
    Relaunch();
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), coins + 390);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), 13);
}

TEST_F(LevelManagerTest, OneLevelUpBannerAtATime) {
    DataManager::AddCoinAndEXP(20);
    Seconds(kAnimation);
    DataManager::AddCoinAndEXP(50);  // level 1 completed while the banner still plays
    Seconds(2 * kAnimation);
    EXPECT_EQ(LevelManager::CurrentLevel, 2);
    EXPECT_EQ(Messages("SpriteLevelUp_GRP").size(), 1u);
}

}  // namespace
}  // namespace sh::test
