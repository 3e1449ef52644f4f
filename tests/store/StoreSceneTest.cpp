/*
 * Follows one purchase from start to end: with 500 coins, a tap selects the 200-coin ball without
 * paying, then the buy button takes the price, leaving 300, saves the ball as owned and equips it.
 */
#include "StoreFixture.h"

namespace sh::test {
namespace {

using StoreSceneTest = StoreTest;

TEST_F(StoreSceneTest, Smoke) {
    OpenStore(500);
    EXPECT_EQ(TextOf("TotalCoins"), "500");
    EXPECT_TRUE(EntryShows("Soccer01", "Owned"));
    EXPECT_EQ(EntryLabel("Soccer01", "Owned")->text, "Equipped");  // the ball in use
    EXPECT_TRUE(EntryShows("Soccer02", "Price"));
    EXPECT_EQ(EntryLabel("Soccer02", "Price")->text, "200");
    Tap("Soccer02");
    EXPECT_EQ(StoreManager::SelectedProduct(), &Product("Soccer02"));
    EXPECT_TRUE(Shown("Buy"));
    Click("Buy");
    EXPECT_EQ(DataManager::totalCoins, 300);
    EXPECT_EQ(PlayerPrefs::GetInt("BoughtSoccer02"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Model"), 1);
}

}  // namespace
}  // namespace sh::test
