// Saved values the store reads that are out of range: each gets a log line and a defined result.
#include <climits>

#include "StoreFixture.h"
#include "platform/engine/Debug.h"

namespace sh::test {
namespace {

using SavedValuesTest = StoreTest;

bool Logged(const std::string& part) {
    for (const LogLine& l : Debug::lines())
        if (l.level == LogLevel::Error && l.text.find(part) != std::string::npos) return true;
    return false;
}

TEST_F(SavedValuesTest, MaxLivesOutOfRangeIsLoggedAndCountedInRange) {
    struct Case {
        int saved;
        const char* log;
        bool owned;
        const char* price;  // the tag: a price, or the word for owned
    };
    for (const Case& c : {Case{15, "\"MaxLives\" = 15 is above 10", true, "Owned"},
                          Case{-4, "\"MaxLives\" = -4 is below 0", false, "1500"}}) {
        SCOPED_TRACE(c.saved);
        Relaunch();  // each case a run of its own: odd values are logged once per run
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt("MaxLives", c.saved);
        OpenStore(1000);
        EXPECT_TRUE(Logged(c.log));
        EXPECT_EQ(Product("MaxLife").Bought(), c.owned);
        EXPECT_EQ(c.owned ? EntryLabel("MaxLife", "Owned")->text : EntryLabel("MaxLife", "Price")->text,
                  c.price);
        // Never a price that pays the player.
        Product("MaxLife").Buy();
        EXPECT_LE(DataManager::totalCoins, 1000);
        EXPECT_EQ(PlayerPrefs::GetInt("MaxLives"), c.saved);
    }
}

TEST_F(SavedValuesTest, OwnedKeysHoldingJunk) {
    struct Case {
        const char* what;
        void (*save)();
        bool owned;
        const char* log;
    };
    const Case cases[] = {
        {"another number", [] { PlayerPrefs::SetInt("BoughtGlovesRed", 7); }, true,
         "\"BoughtGlovesRed\" = 7 is not 0 or 1"},
        {"a text", [] { PlayerPrefs::SetString("BoughtGlovesRed", "yes"); }, false,
         "\"BoughtGlovesRed\" is not a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Relaunch();  // each case a run of its own: odd values are logged once per run
        PlayerPrefs::DeleteAll();
        c.save();
        OpenStore(0);
        Click("ItemGloves");
        EXPECT_EQ(Product("GlovesRed").Bought(), c.owned);
        EXPECT_EQ(EntryShows("GlovesRed", "Owned"), c.owned);
        EXPECT_TRUE(Logged(c.log));
        EXPECT_EQ(Debug::Count(Debug::lines().back().text), 1);  // once, though the tag is redrawn
    }
}

TEST_F(SavedValuesTest, AnEquippedItemThatIsNotOwnedGivesWayToTheFirst) {
    PlayerPrefs::SetInt("Gloves", 3);
    PlayerPrefs::SetInt("Model", 5);
    PlayerPrefs::SetInt("BoughtFootball01", 1);
    OpenStore(0);
    EXPECT_TRUE(Logged("\"Gloves\" = 3 is an item that is not owned"));
    EXPECT_EQ(PlayerPrefs::GetInt("Gloves"), 0);
    EXPECT_EQ(DataManager::gloves, Gloves::Blue);
    // An owned one stays.
    EXPECT_EQ(PlayerPrefs::GetInt("Model"), 5);
    ASSERT_TRUE(StoreManager::currentSoccer);
    EXPECT_EQ(StoreManager::currentSoccer->name, "Football01");
}

TEST_F(SavedValuesTest, ANegativeBalanceShowsAsNothingAndBuysNothing) {
    OpenStore(-50);
    EXPECT_TRUE(Logged("\"Coins\" = -50 is below 0"));
    EXPECT_EQ(TextOf("TotalCoins"), "0");
    Tap("Soccer02");
    Click("Buy");
    EXPECT_FALSE(PlayerPrefs::HasKey("BoughtSoccer02"));
    EXPECT_EQ(TextOf("TotalCoins"), "0");
}

}  // namespace
}  // namespace sh::test
