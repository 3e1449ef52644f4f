// The showcase: what the preview shows, what a tap equips, the tabs, and the buy button.
#include "StoreFixture.h"
#include "ball/BallGroup.h"
#include "ball/Player.h"
#include "ball/Soccer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "store/StoreButtons.h"

namespace sh::test {
namespace {

using ShowcaseTest = StoreTest;

std::string NameOf(const Handle<GameObject>& clone) {
    return clone ? clone->name : "<none>";
}

TEST_F(ShowcaseTest, OpensOnTheEquippedBallAndEffectAsStillDisplayObjects) {
    // Ownership is saved as well as the choice, since an equipped item that is not owned can give
    // way to the first one when the store opens.
    PlayerPrefs::SetInt("BoughtBasketball01", 1);
    PlayerPrefs::SetInt("BoughtFire02", 1);
    // The saved number is a zero-based place in the list, not the number in the name: 3 is
    // Basketball01 here, while 7 is Soccer04 further down.
    PlayerPrefs::SetInt("Model", 3);
    PlayerPrefs::SetInt("Effect", 2);
    OpenStore(0);
    EXPECT_EQ(NameOf(StoreManager::currentSoccer), "Basketball01");
    EXPECT_EQ(NameOf(StoreManager::currentEffect), "Fire02");
    EXPECT_FALSE(StoreManager::currentGloves);
    EXPECT_EQ(StoreManager::SelectedProduct(), nullptr);
    EXPECT_FALSE(Shown("Buy"));
    EXPECT_FALSE(Shown("PriceGroup"));
    EXPECT_EQ(TextOf("Description"), "");
    // Stripped of their game behaviour: no kick, no timed removal, no physics moving them.
    GameObject* ball = StoreManager::currentSoccer.get();
    // Passing true also searches inactive children, so a behaviour that was merely hidden with its
    // object would still be found.
    EXPECT_TRUE(ball->GetComponentsInChildren<Soccer>(true).empty());
    EXPECT_TRUE(ball->GetComponentsInChildren<BallGroup>(true).empty());
    for (Rigidbody* body : ball->GetComponentsInChildren<Rigidbody>(true)) EXPECT_TRUE(body->isKinematic);
    // The child is measured, not the root: a body could fall or roll while the root stays where it
    // was. The comparison after six seconds is exact, so even a small drift fails.
    const Vector3 at = ball->transform().Find("Ball")->position();
    Seconds(6.0);
    ASSERT_TRUE(StoreManager::currentSoccer);
    ASSERT_TRUE(StoreManager::currentEffect);
    EXPECT_EQ(StoreManager::currentSoccer->transform().Find("Ball")->position(), at);
}

TEST_F(ShowcaseTest, TappingGlovesPreviewsThemAndEquipsOnlyOwnedOnes) {
    PlayerPrefs::SetInt("BoughtGlovesGreen", 1);
    OpenStore(0);
    Click("ItemGloves");
    Tap("GlovesGreen");
    EXPECT_EQ(NameOf(StoreManager::currentGloves), "GlovesGreen");
    EXPECT_FALSE(StoreManager::currentSoccer);
    // The tap alone equips owned gloves: no save of "Gloves" came before it, and green is place 1.
    EXPECT_EQ(PlayerPrefs::GetInt("Gloves"), 1);
    EXPECT_FALSE(Shown("Buy"));
    EXPECT_EQ(TextOf("Description"), "Green gloves.");

    // Black gloves are not owned. The preview changes and the price appears, but both the saved
    // place and the value in DataManager must stay on green.
    Tap("GlovesBlack");
    EXPECT_EQ(NameOf(StoreManager::currentGloves), "GlovesBlack");
    EXPECT_EQ(PlayerPrefs::GetInt("Gloves"), 1);
    EXPECT_EQ(DataManager::gloves, Gloves::Green);
    EXPECT_TRUE(Shown("Buy"));
    EXPECT_EQ(TextOf("PriceValue"), "600");
}

TEST_F(ShowcaseTest, OtherProductsEmptyThePreviewAndAnEffectBringsBackTheBall) {
    PlayerPrefs::SetInt("BoughtSoccer03", 1);
    PlayerPrefs::SetInt("Model", 2);
    OpenStore(0);
    // One product of kind Other: the ball shown before comes back with the effect.
    Tap("MaxLife");
    EXPECT_FALSE(StoreManager::currentSoccer);
    EXPECT_FALSE(StoreManager::currentEffect);
    Tap("Fire01");
    EXPECT_EQ(NameOf(StoreManager::currentSoccer), "Soccer03");
    EXPECT_EQ(NameOf(StoreManager::currentEffect), "Fire01");
    // Two in a row forget the ball: the effect shows alone.
    Tap("MaxLife");
    Tap("RemoveAD");
    Tap("Effect04");
    EXPECT_FALSE(StoreManager::currentSoccer);
    EXPECT_EQ(NameOf(StoreManager::currentEffect), "Effect04");
}

TEST_F(ShowcaseTest, TabsSwitchListsButKeepThePreview) {
    OpenStore(0);
    // The address is kept to check that the tab switch leaves this very object in place, which
    // comparing names could not tell from a fresh clone.
    const GameObject* ball = StoreManager::currentSoccer.get();
    ASSERT_NE(ball, nullptr);
    Click("ItemGloves");
    EXPECT_EQ(StoreManager::state, StoreState::Gloves);
    EXPECT_EQ(StoreManager::currentSoccer.get(), ball);
    EXPECT_FALSE(Shown("PanelBall"));
    EXPECT_FALSE(Shown("PanelEffect"));
    EXPECT_TRUE(Shown("PanelGloves"));
    EXPECT_TRUE(Shown("PanelPlayer"));
    EXPECT_EQ(Object("ItemGloves")->GetComponent<UISprite>()->spriteName, "Itemtype_Selected");
    EXPECT_EQ(Object("ItemSoccer")->GetComponent<UISprite>()->spriteName, "Itemtype_Deselected");
    // A kicker takes the ball's place in the preview. Going back to the ball tab then switches
    // only the list: the kicker stays and the ball does not return.
    Tap("Player02");
    EXPECT_FALSE(StoreManager::currentSoccer);
    Click("ItemSoccer");
    EXPECT_EQ(StoreManager::state, StoreState::Soccer);
    EXPECT_TRUE(Shown("PanelBall"));
    EXPECT_FALSE(Shown("PanelGloves"));
    EXPECT_EQ(NameOf(StoreManager::currentPlayers), "Player02");
}

TEST_F(ShowcaseTest, KickerStandsLowAtTwoFifthsOfItsSizeWithItsBodyCentred) {
    OpenStore(0);
    Click("ItemGloves");
    Tap("Player03");
    GameObject* kicker = StoreManager::currentPlayers.get();
    ASSERT_NE(kicker, nullptr);
    EXPECT_NEAR(kicker->transform().position().y, -0.2f, 1e-6f);
    EXPECT_EQ(kicker->transform().localScale(), Vector3(0.4f));
    // The box stands for the kicker's body. Its local position must be zero, so that the body is
    // centred on its parent whatever offset the model came with.
    const BoxCollider* box = kicker->GetComponentInChildren<BoxCollider>(true);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->transform().localPosition(), Vector3(0.0f));
    EXPECT_TRUE(kicker->GetComponentsInChildren<PlayerAnimation>(true).empty());
    Seconds(3.0);  // the game's kicker removes itself after its kick; the preview stays
    EXPECT_TRUE(StoreManager::currentPlayers);
}

TEST_F(ShowcaseTest, ASuccessfulBuyLeavesTheItemSelectedAndEquipped) {
    struct Case {
        const char* entry;
        // Gloves and kickers are listed on the second tab, which has to be opened before their
        // entries can be tapped.
        bool glovesTab;
        const char* key;
        // The place saved once the item is equipped. No case uses 0, because an absent key also
        // reads as 0 and the check before the purchase could not tell the two apart.
        int index;
    };
    for (const Case& c : {Case{"Soccer04", false, "Model", 7}, Case{"Effect06", false, "Effect", 6},
                          Case{"GlovesColor", true, "Gloves", 4}, Case{"Player02", true, "Players", 1}}) {
        SCOPED_TRACE(c.entry);
        // Each case starts with empty saves, so nothing bought or equipped by the case before it
        // counts. The 5000 coins are given anew and cover the price of any of the four.
        PlayerPrefs::DeleteAll();
        OpenStore(5000);
        if (c.glovesTab) Click("ItemGloves");
        Tap(c.entry);
        EXPECT_EQ(PlayerPrefs::GetInt(c.key), 0);  // not equipped before it is owned
        Click("Buy");
        // Compares addresses: the selection must be the same product object as before the
        // purchase. No second tap follows, so the buy itself has to equip the item.
        EXPECT_EQ(StoreManager::SelectedProduct(), &Product(c.entry));
        EXPECT_EQ(PlayerPrefs::GetInt(c.key), c.index);
        EXPECT_EQ(PlayerPrefs::GetInt(std::string("Bought") + c.entry), 1);
        EXPECT_FALSE(Shown("Buy"));
        EXPECT_FALSE(Shown("PriceGroup"));
    }
}

TEST_F(ShowcaseTest, BackKeyAndBackButtonReturnToTheGame) {
    for (bool key : {true, false}) {
        SCOPED_TRACE(key ? "back key" : "back button");
        OpenStore(0);
        // The first pass ends in the game scene, so this makes sure the second really starts from
        // the store and cannot pass on a leftover scene.
        ASSERT_EQ(SceneManager::activeSceneName(), "Store");
        if (key) {
            // The key is held across frames, because input is read as frames run, and released
            // afterwards so that it is not still down when the button gets its turn.
            Input::SetKey(KeyCode::Escape, true);
            Frames(2);
            Input::SetKey(KeyCode::Escape, false);
            Frames(1);
        } else {
            Click("Back");
            Frames(1);
        }
        EXPECT_EQ(SceneManager::activeSceneName(), "Game");
    }
}

}  // namespace
}  // namespace sh::test

namespace sh::test {
namespace {

// The normal ball's entry gives its ball at its creation: owned from that moment, with no coins
// taken, no refusal, no sound, and the equipped ball and the selection left as they were.
TEST_F(ShowcaseTest, NormalBallButtonOwnsItsBallWithoutTakingCoinsAndSelectsItWhenClicked) {
    OpenStore(100);
    // Taken before the entry exists, to show later that owning the ball did not equip it.
    const BallModel equipped = DataManager::model;
    // Silence first: a buy or refusal sound found playing below can then only come from the entry.
    StopSounds();
    // An entry as a scene could make it, with its price tag.
    GameObject& entry = world().CreateObject("NormalBall");
    GameObject& priceGo = world().CreateObject("Price", &entry.transform());
    GameObject& ownedGo = world().CreateObject("Owned", &entry.transform());
    auto& product = entry.AddComponent<GameProduct>();
    product.name = "NormalBall";
    product.price = 0.0f;
    // Place 1 among the balls is Soccer02, which is the model expected after the click at the end.
    product.kindIndex = 1;
    product.priceLabel = &priceGo.AddComponent<UILabel>();
    product.otherTextLabel = &ownedGo.AddComponent<UILabel>();
    // Draws the tag while the ball is not yet owned, so the price shows. The switch to the owned
    // label below is then the work of the component added next.
    product.SetPriceLabel();
    ASSERT_TRUE(priceGo.activeSelf());
    entry.AddComponent<BtnNormalSoccer>();
    // Owned as it is created, before any frame redraws the tag.
    EXPECT_TRUE(product.bought);
    EXPECT_TRUE(ownedGo.activeSelf());
    EXPECT_FALSE(priceGo.activeSelf());
    Frames(1);
    EXPECT_EQ(PlayerPrefs::GetInt("BoughtNormalBall"), 1);
    EXPECT_EQ(DataManager::totalCoins, 100);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Messages().empty()) << Messages().front();
    EXPECT_FALSE(Playing(SoundManager::NotEnoughCoinsSound));
    EXPECT_FALSE(Playing(SoundManager::BuySuccessfulSound));
    EXPECT_EQ(DataManager::model, equipped);
    EXPECT_EQ(StoreManager::SelectedProduct(), nullptr);

    // The click selects and equips in one go, as the ball is already owned, and the buy button
    // stays hidden for the same reason.
    entry.GetComponent<BtnNormalSoccer>()->OnClick();
    EXPECT_EQ(StoreManager::SelectedProduct(), &product);
    EXPECT_EQ(DataManager::model, BallModel::Soccer02);
    EXPECT_FALSE(Shown("Buy"));
}

}  // namespace
}  // namespace sh::test
