#include <sqlite3.h>

#include <set>
#include <string>

#include "feedback/Display.h"
#include "feedback/FeedbackFixture.h"
#include "platform/prefs/PassingLock.h"  // tests/platform/prefs
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"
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

TEST_F(LevelManagerTest, SavedTheMomentItIsEarnedWhileTheBarCatchesUpAndReachingTheNeedCompletes) {
    DataManager::AddCoinAndEXP(15);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentEXP", -1), 15);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel", -1), 0);
    Frames(2);
    EXPECT_GT(LevelManager::ShownEXP(), 0);  // the bar is on its way
    EXPECT_LT(LevelManager::ShownEXP(), 15);
    Seconds(kAnimation);
    EXPECT_EQ(GameObject::Find("EXP")->GetComponent<UILabel>()->text, "15 / 20");

    DataManager::AddCoinAndEXP(5);  // exactly the need
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentEXP", -1), 0);
    Frames(2);
    EXPECT_EQ(GameObject::Find("Level")->GetComponent<UILabel>()->text, "LV 0");  // still filling
    Seconds(kAnimation);
    EXPECT_EQ(GameObject::Find("Level")->GetComponent<UILabel>()->text, "LV 1");
}

// The texts follow the bar frame by frame as it fills and turns over to the next level (a frame
// shows where the bar stood at its start or, for a text set after the bar moved, where it stands
// at its end), and a text changed by anything else is put right the next frame.
TEST_F(LevelManagerTest, TheBarsTextsFollowTheBarEveryFrame) {
    UILabel* level = GameObject::Find("Level")->GetComponent<UILabel>();
    UILabel* exp = GameObject::Find("EXP")->GetComponent<UILabel>();
    auto levelText = [] { return "LV " + std::to_string(LevelManager::ShownLevel()); };
    auto expText = [] {
        return std::to_string(LevelManager::ShownEXP()) + " / " +
               std::to_string(LevelManager::GetExpForLevel(LevelManager::ShownLevel()));
    };
    DataManager::AddCoinAndEXP(26);  // past the 20 of level 0, into level 1
    std::set<std::string> seen;
    for (int i = 0; i < 80; ++i) {
        const std::string levelBefore = levelText(), expBefore = expText();
        Frames(1);
        EXPECT_TRUE(level->text == levelBefore || level->text == levelText()) << i << ": " << level->text;
        ASSERT_TRUE(exp->text == expBefore || exp->text == expText()) << i << ": " << exp->text;
        seen.insert(exp->text);
    }
    EXPECT_GT(seen.size(), 10u);
    EXPECT_EQ(level->text, "LV 1");
    EXPECT_EQ(exp->text, "6 / 50");
    level->text = "LV 9";
    exp->text.clear();
    Frames(1);
    EXPECT_EQ(level->text, "LV 1");
    EXPECT_EQ(exp->text, "6 / 50");
}

// A catch, a pause three frames later, the main menu: the bar is hidden with its animation frozen.
TEST_F(LevelManagerTest, ProgressIsKeptAndNoBannerPlaysWhenTheRoundEndsBeforeTheBarMoves) {
    GameObject& bar = *refs.levelBar;
    auto noLevelBanners = [&] {
        return Messages("SpriteLevelUp_GRP").empty() && Messages("SpriteUnlock_0").empty() &&
               Messages("SpriteMoneyUnlock").empty();
    };
    LevelManager::CurrentLevel = 1;
    LevelManager::CurrentEXP = 45;
    const int coins = DataManager::totalCoins;
    DataManager::AddCoinAndEXP(10);  // completes level 1: level 2 pays 60 coins
    Frames(3);
    GameManager::EnterGameState(GameState::Pause);
    Frames(3);
    GameManager::EnterGameState(GameState::NotStart);
    bar.SetActive(false);
    for (int i = 0; i < 180; ++i) {
        Frames(1);
        ASSERT_TRUE(noLevelBanners()) << "frame " << i;
    }
    EXPECT_EQ(GameManager::currentState, GameState::NotStart);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel", -1), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentEXP", -1), 5);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins", -1), coins + 10 + 60);

    // Earned in the menus (the developer shortcut): saved, no banner there either.
    DataManager::AddCoinAndEXP(100);
    Frames(60);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel", -1), 3);
    EXPECT_TRUE(noLevelBanners());

    // The next round starts with its own Ready and Go, and nothing left over.
    bar.SetActive(true);
    GameManager::EnterGameState(GameState::Playing);
    Display::ShowReady(-240);
    for (int i = 0; i < 300; ++i) {
        Frames(1);
        ASSERT_TRUE(noLevelBanners()) << "frame " << i;
    }
    EXPECT_EQ(GameManager::currentState, GameState::Playing);
    EXPECT_EQ(GameObject::Find("Level")->GetComponent<UILabel>()->text, "LV 3");

    Relaunch();
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel", -1), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins", -1), coins + 10 + 60 + 100);
}

TEST_F(LevelManagerTest, ALevelBannerStillUpWhenTheRoundEndsGoesWithIt) {
    DataManager::AddCoinAndEXP(20);
    Seconds(kAnimation + 0.2);
    ASSERT_EQ(Messages("SpriteLevelUp_GRP").size(), 1u);
    GameManager::EnterGameState(GameState::NotStart);
    Seconds(kLevelUpBanner + kUnlockBanner + 2.5);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(GameManager::currentState, GameState::NotStart);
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

// Level 1 to 2 writes the experience, the level and then its 60 coins; the lock goes before the
// first of them or between the level and the coins.
TEST_F(LevelManagerTest, ALockThatGoesMidLevelUpLetsNoPieceOfItLand) {
    for (const int releaseAt : {1, 3}) {
        SCOPED_TRACE(releaseAt);
        PlayerPrefs::SetInt("Coins", 100);
        PlayerPrefs::SetInt("CurrentLevel", 1);
        PlayerPrefs::SetInt("CurrentEXP", 45);
        LevelManager::CurrentLevel = 1;
        LevelManager::CurrentEXP = 45;
        DataManager::totalCoins = 100;
        {
            PassingLock lock(app().Get<PrefsStore>(), dataDir() / "prefs.db", releaseAt);
            LevelManager::AddEXP(10);
        }
        ASSERT_EQ(LevelManager::CurrentLevel, 2);
        EXPECT_EQ(app().Get<PrefsStore>().pendingCount(), 0u);
        sqlite3* disk = nullptr;
        ASSERT_EQ(sqlite3_open((dataDir() / "prefs.db").c_str(), &disk), SQLITE_OK);
        sqlite3_stmt* row = nullptr;
        sqlite3_prepare_v2(disk, "SELECT group_concat(key || '=' || value, ' ') FROM (SELECT * FROM prefs "
                                 "WHERE key IN ('Coins', 'CurrentLevel', 'CurrentEXP') ORDER BY key)",
                           -1, &row, nullptr);
        ASSERT_EQ(sqlite3_step(row), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)),
                     "Coins=100 CurrentEXP=45 CurrentLevel=1");
        sqlite3_finalize(row);
        sqlite3_close(disk);
    }
}

TEST_F(LevelManagerTest, OneLevelUpBannerAtATime) {
    DataManager::AddCoinAndEXP(20);
    Seconds(kAnimation);
    DataManager::AddCoinAndEXP(50);  // level 1 completed while the banner still plays
    Seconds(2 * kAnimation);
    EXPECT_EQ(LevelManager::CurrentLevel, 2);
    EXPECT_EQ(Messages("SpriteLevelUp_GRP").size(), 1u);
}

// Without a level bar in the scene the completion runs at once; the raised level is what is saved.
TEST_F(RoundTest, ALevelUpWithoutABarSavesTheNewLevel) {
    LevelManager::AddEXP(20);
    EXPECT_EQ(LevelManager::CurrentLevel, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentEXP", -1), 0);
}

TEST_F(RoundTest, SavedLevelDataIsReadSafely) {
    struct Case {
        int level, exp;
        int wantLevel, wantExp;
    };
    const Case cases[] = {
        {7, -5, 7, 0},     // a negative experience costs nothing but itself
        {7, 120, 7, 120},  // kept; it completes the level with the next gain
        {-2, 10, 0, 10},   // an impossible level falls back
        {-2, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.exp));
        PlayerPrefs::SetInt("CurrentLevel", c.level);
        PlayerPrefs::SetInt("CurrentEXP", c.exp);
        world().BeginBuild();
        GameObject& bar = world().CreateObject("LevelBar");
        bar.AddComponent<LevelManager>();
        world().EndBuild();
        EXPECT_EQ(LevelManager::CurrentLevel, c.wantLevel);
        EXPECT_EQ(LevelManager::CurrentEXP, c.wantExp);
        Destroy(&bar);
        Frames(1);
    }
    // The next gain saves the kept level.
    PlayerPrefs::SetInt("CurrentLevel", 7);
    PlayerPrefs::SetInt("CurrentEXP", -5);
    world().BeginBuild();
    world().CreateObject("LevelBar").AddComponent<LevelManager>();
    world().EndBuild();
    LevelManager::AddEXP(3);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel", -1), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentEXP", -1), 3);
}

}  // namespace
}  // namespace sh::test
