// The way into the store and out again, and what the next round plays with.
#include "StoreFixture.h"
#include "menus/FlowButtons.h"
#include "menus/MenuManager.h"
#include "menus/UIElementControl.h"

namespace sh::test {
namespace {

using StoreWiringTest = StoreTest;

// Returns the first object that passes the match, or null. Inactive objects and those being
// destroyed are passed over before the match is called, so leftovers of a closing scene are not
// picked.
GameObject* WithComponent(const std::function<bool(GameObject&)>& match) {
    for (const auto& go : World::Current().objects())
        if (!go->isDestroying() && go->activeInHierarchy() && match(*go)) return go.get();
    return nullptr;
}

TEST_F(StoreWiringTest, MainMenuStoreButtonOpensTheBallsTabAndTheNextRoundPlaysWithWhatWasBought) {
    // Stored before the scene loads; the balance checked after the purchases is counted from these
    // 5000.
    PlayerPrefs::SetInt("Coins", 5000);
    SceneManager::LoadScene("Game");
    Frames(2);
    Seconds(1.0);
    GameObject* store = WithComponent([](GameObject& g) { return g.GetComponent<BtnStore>() != nullptr; });
    ASSERT_NE(store, nullptr);
    // Aims at the control's originalPos() and not at its current transform, so the target does not
    // depend on where the button is at that moment.
    ClickAt(UIRoot::For(*store)->WorldToScreen(store->GetComponent<UIElementControl>()->originalPos()));
    Frames(2);
    ASSERT_EQ(SceneManager::activeSceneName(), "Store");
    EXPECT_EQ(MenuManager::currentState, MenuState::StoreMenu);
    EXPECT_TRUE(Analytics::HasDesignEvent("Click:Store"));
    EXPECT_TRUE(Shown("PanelBall"));
    EXPECT_FALSE(Shown("PanelGloves"));

    for (const char* item : {"Soccer04", "Fire01"}) {
        Tap(item);
        Click("Buy");
    }
    Click("ItemGloves");
    for (const char* item : {"GlovesRed", "Player02"}) {
        Tap(item);
        Click("Buy");
    }
    // Four purchases for 1800 in total, leaving 3200.
    EXPECT_EQ(DataManager::totalCoins, 5000 - 400 - 500 - 400 - 500);
    Click("Back");
    Frames(2);
    ASSERT_EQ(SceneManager::activeSceneName(), "Game");
    Seconds(1.0);

    // The gloves are the new ones from the start; the round's ball, effect and kicker too.
    EXPECT_NE(GameObject::Find("GlovesRed"), nullptr);
    EXPECT_EQ(GameObject::Find("GlovesBlue"), nullptr);
    // Looked up only now, as the scene was loaded anew after leaving the store.
    GameObject* arcade = WithComponent([](GameObject& g) { return g.GetComponent<BtnArcade>() != nullptr; });
    ASSERT_NE(arcade, nullptr);
    ClickAt(UIRoot::For(*arcade)->WorldToScreen(arcade->GetComponent<UIElementControl>()->originalPos()));
    // Watch the first kick: the kicker leaves soon after it.
    bool ball = false, effect = false, kicker = false, otherBall = false;
    // Polls for at most 80 steps of 0.1 seconds, 8 seconds in all, and ends early once all three
    // were seen. Each flag stays true once set, because the objects need not exist at the same
    // time.
    for (int i = 0; i < 80 && !(ball && effect && kicker); ++i) {
        Seconds(0.1);
        ball = ball || GameObject::Find("Soccer04");
        effect = effect || GameObject::Find("Fire01");
        kicker = kicker || GameObject::Find("Player02");
        // Despite its name, the flag also catches Player01, so neither the default ball nor that
        // kicker may appear while polling.
        otherBall = otherBall || GameObject::Find("Soccer01") || GameObject::Find("Player01");
    }
    EXPECT_TRUE(ball);
    EXPECT_TRUE(effect);
    EXPECT_TRUE(kicker);
    EXPECT_FALSE(otherBall);
}

}  // namespace
}  // namespace sh::test
