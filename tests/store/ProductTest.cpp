// The products' rules: owned from the start, the price against the balance, the max life and the
// removal of adverts, the price beside the buy button.
#include "StoreFixture.h"
#include "ads/AD.h"
#include "scenes/AdsScene.h"
#include "store/PriceDisplay.h"

namespace sh::test {
namespace {

using ProductTest = StoreTest;

TEST_F(ProductTest, FirstOfEachKindIsOwnedFromTheStartAndSavedSo) {
    OpenStore(0);
    for (const char* first : {"Soccer01", "None", "GlovesBlue", "Player01"}) {
        SCOPED_TRACE(first);
        if (std::string(first) == "GlovesBlue") Click("ItemGloves");
        EXPECT_EQ(PlayerPrefs::GetInt(std::string("Bought") + first), 1);
        EXPECT_TRUE(EntryShows(first, "Owned"));
        EXPECT_EQ(EntryLabel(first, "Owned")->text, "Equipped");  // owned, and in use from the start
        EXPECT_FALSE(EntryShows(first, "Price"));
        EXPECT_FALSE(EntryShows(first, "Coin"));
    }
    // One for sale shows its price and coin instead.
    EXPECT_TRUE(EntryShows("GlovesRed", "Price"));
    EXPECT_TRUE(EntryShows("GlovesRed", "Coin"));
    EXPECT_FALSE(EntryShows("GlovesRed", "Owned"));
    EXPECT_EQ(EntryLabel("GlovesRed", "Price")->text, "400");
    EXPECT_FALSE(PlayerPrefs::HasKey("BoughtGlovesRed"));
}

TEST_F(ProductTest, BuyingNeedsThePriceInCoinsAndTakesExactlyIt) {
    struct Case {
        int coins;
        bool bought;
        int balanceAfter;
    };
    for (const Case& c : {Case{400, true, 0}, Case{399, false, 399}}) {
        SCOPED_TRACE(c.coins);
        PlayerPrefs::DeleteAll();
        OpenStore(c.coins);
        Analytics::Clear();
        StoreTest::StopSounds();
        Click("ItemGloves");
        Tap("GlovesRed");
        Click("Buy");
        EXPECT_EQ(DataManager::totalCoins, c.balanceAfter);
        EXPECT_EQ(PlayerPrefs::GetInt("Coins"), c.balanceAfter);
        EXPECT_EQ(PlayerPrefs::GetInt("BoughtGlovesRed"), c.bought ? 1 : 0);
        EXPECT_EQ(TextOf("TotalCoins"), std::to_string(c.balanceAfter));
        EXPECT_EQ(Playing(SoundManager::BuySuccessfulSound), c.bought);
        EXPECT_EQ(Playing(SoundManager::NotEnoughCoinsSound), !c.bought);
        const auto shown = Messages();
        if (c.bought) {
            EXPECT_TRUE(shown.empty());
            EXPECT_TRUE(Analytics::HasDesignEvent("Shopping:Glove_GlovesRed"));
            ASSERT_EQ(ResourceEvents(), 1);
            const AnalyticsEvent& e = Analytics::events().front();
            EXPECT_EQ(e.flow, ResourceFlow::Sink);
            EXPECT_EQ(e.currency, "coin");
            EXPECT_EQ(e.amount, 400.0f);
            EXPECT_EQ(e.itemType, "ShoppingGlove");
            EXPECT_EQ(e.itemId, "GlovesRed");
            EXPECT_TRUE(EntryShows("GlovesRed", "Owned"));
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0], "Not enough coins!");
            EXPECT_EQ(Object("LabelParent")->transform().GetChild(0)->localPosition().y, -260.0f);
            EXPECT_EQ(ResourceEvents(), 0);
            EXPECT_TRUE(EntryShows("GlovesRed", "Price"));
        }
    }
}

TEST_F(ProductTest, AnOwnedItemIsNeverPaidForTwice) {
    PlayerPrefs::SetInt("BoughtGlovesRed", 1);
    OpenStore(1000);
    // Asked directly, as a second buy would: the saved flag counts even before the cache knows it.
    Product("GlovesRed").bought = false;
    // Buy is called directly because the store hides its button for an owned item. With the cached
    // flag forced to false, only the saved "BoughtGlovesRed" can stop the payment, and the 1000
    // coins must stay whole.
    Product("GlovesRed").Buy();
    Frames(1);
    EXPECT_EQ(DataManager::totalCoins, 1000);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 1000);
}

TEST_F(ProductTest, MaxLifeCostsMoreForEveryLifeAndIsOwnedAtTen) {
    PlayerPrefs::SetInt("MaxLives", 8);
    // Exactly enough for two purchases: the ninth life at 2500 and the tenth at 2700. The balance
    // reaches 0 only if the second is charged at the raised price; charging 2500 twice would leave
    // 200.
    OpenStore(2500 + 2700);
    EXPECT_EQ(EntryLabel("MaxLife", "Price")->text, "2500");
    Tap("MaxLife");
    EXPECT_EQ(TextOf("Description"), "Raise your lives in Arcade from 8 to 9.");
    Click("Buy");
    // Below ten the button stays, with the next, higher price.
    EXPECT_EQ(PlayerPrefs::GetInt("MaxLives"), 9);
    EXPECT_TRUE(Shown("Buy"));
    EXPECT_EQ(TextOf("PriceValue"), "2700");
    EXPECT_EQ(EntryLabel("MaxLife", "Price")->text, "2700");
    EXPECT_TRUE(Analytics::HasDesignEvent("Shopping:ShoppingOther_MaxLife+1"));

    Click("Buy");
    EXPECT_EQ(PlayerPrefs::GetInt("MaxLives"), 10);
    EXPECT_EQ(DataManager::totalCoins, 0);
    // Ownership of this product follows from the number of lives, so no "Bought" key may appear
    // even at the limit.
    EXPECT_FALSE(PlayerPrefs::HasKey("BoughtMaxLife"));
    EXPECT_TRUE(EntryShows("MaxLife", "Owned"));
    EXPECT_FALSE(Shown("Buy"));
    EXPECT_EQ(TextOf("Description"), "You already have the most lives: 10.");
    EXPECT_EQ(TextOf("MaxLifeCaption"), "Max Life: 10");

    // At ten a buy does nothing at all, not even the not-enough sound.
    StopSounds();
    // The balance is 0 here, so a Buy that compared coins before looking at the limit would play
    // the refusal sound and show a message.
    Product("MaxLife").Buy();
    Frames(1);
    EXPECT_FALSE(Playing(SoundManager::NotEnoughCoinsSound));
    EXPECT_FALSE(Playing(SoundManager::BuySuccessfulSound));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(PlayerPrefs::GetInt("MaxLives"), 10);
}

TEST_F(ProductTest, MaxLifeWithNothingSavedIsForSaleAtTheStartingPrice) {
    OpenStore(1499);
    EXPECT_FALSE(Product("MaxLife").Bought());
    EXPECT_EQ(EntryLabel("MaxLife", "Price")->text, "1500");
    Tap("MaxLife");
    Click("Buy");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Object("LabelParent")->transform().GetChild(0)->localPosition().y, -450.0f);
    EXPECT_FALSE(PlayerPrefs::HasKey("MaxLives"));
    EXPECT_EQ(DataManager::totalCoins, 1499);
}

TEST_F(ProductTest, RemovingAdvertsHidesTheBannerAndShowsOwnedAtOnce) {
    BuildAdManager(world());  // the real manager with its adapters; it shows the banner
    // Without a banner on screen at the start, the later check that it is hidden would pass
    // without proving anything.
    ASSERT_TRUE(AD::bannerShowed);
    OpenStore(3000);
    // The manager was built before the store scene was loaded and has to outlive that load, since
    // the purchase acts on it.
    ASSERT_NE(AD::Instance(), nullptr);
    Tap("RemoveAD");
    Click("Buy");
    EXPECT_EQ(PlayerPrefs::GetInt("BoughtRemoveAD"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("RemoveAD"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("HideAdmob"), 1);
    EXPECT_TRUE(AD::removeAD);
    EXPECT_FALSE(AD::bannerShowed);
    EXPECT_TRUE(EntryShows("RemoveAD", "Owned"));
    EXPECT_FALSE(Shown("Buy"));
    EXPECT_EQ(DataManager::totalCoins, 0);
    EXPECT_TRUE(Analytics::HasDesignEvent("Shopping:ShoppingOther_RemoveAD"));

    // A second purchase would only take coins.
    DataManager::totalCoins = 3000;
    // The button is gone by now, so the product is asked directly, with enough coins for the price
    // to be taken again.
    Product("RemoveAD").Buy();
    EXPECT_EQ(DataManager::totalCoins, 3000);
}

TEST_F(ProductTest, RemoveAdvertsTagFollowsARemovalMadeElsewhereWithinATenthOfASecond) {
    OpenStore(0);
    EXPECT_TRUE(EntryShows("RemoveAD", "Price"));
    PlayerPrefs::SetInt("BoughtRemoveAD", 1);  // as the advert manager's own removal saves it
    // The key was written behind the product's back, so the tag can change only when the product
    // looks at the saved value again. 0.12 seconds is just over the tenth of a second allowed for
    // that.
    Seconds(0.12);
    EXPECT_TRUE(EntryShows("RemoveAD", "Owned"));
    EXPECT_FALSE(EntryShows("RemoveAD", "Price"));
}

TEST_F(ProductTest, PriceBesideTheBuyButtonOnlyForWhatIsNotOwned) {
    OpenStore(0);
    EXPECT_FALSE(Shown("PriceGroup"));
    Tap("Soccer05");
    EXPECT_TRUE(Shown("PriceGroup"));
    EXPECT_TRUE(Shown("PriceValue"));
    EXPECT_EQ(TextOf("PriceValue"), "300");
    Tap("Soccer01");
    EXPECT_FALSE(Shown("PriceGroup"));
    // Shown would also be false if only a parent were inactive. activeSelf proves that the element
    // itself was switched off.
    EXPECT_FALSE(Object("PriceValue")->activeSelf());  // the display's own elements too
    // Enabled while the owned selection stands, the display switches itself off again.
    Object("PriceGroup")->SetActive(true);
    // No frame has run since SetActive, so the display must decide this while it is being enabled,
    // not in a later update.
    EXPECT_FALSE(Shown("PriceGroup"));
}

}  // namespace
}  // namespace sh::test
