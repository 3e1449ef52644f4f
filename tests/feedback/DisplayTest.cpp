/*
 * Checks the on-screen messages and the HUD numbers against the game state that drives them.
 * Messages are shown by calling Display directly or through game events such as a catch or an
 * added life; after a frame the tests look them up by template name and read their text, position
 * and lifetime. The HUD tests change the round's data, step a frame and read the labels. One plain
 * test covers the text comparison on its own, without a scene.
 */
#include <functional>
#include <string>

#include "feedback/Display.h"
#include "feedback/FeedbackFixture.h"
#include "feedback/GameUIManager.h"
#include "feedback/LabelText.h"
#include "platform/engine/Prefab.h"
#include "platform/ui/UISprite.h"
#include "round/DataManager.h"
#include "round/GameManager.h"

namespace sh::test {
namespace {

using DisplayTest = FeedbackTest;

// Texts of every length up to a few words: equal ones match, and one changed character anywhere
// (first, last, inside a word or in the overlap of the last two) or a different length does not.
TEST(SameText, TellsEveryDifferenceAtEveryLength) {
    // Starts at zero, where the inner loop doesn't run and the checks are empty against empty and
    // empty against one character.
    for (size_t n = 0; n <= 40; ++n) {
        std::string a;
        // Steps of 7 through 26 letters give a, h, o, v, c and so on: neighbours differ, and no
        // letter returns before 26 characters, so a comparison reading the wrong position is
        // likely to be noticed.
        for (size_t i = 0; i < n; ++i) a += static_cast<char>('a' + (i * 7) % 26);
        // A separate string with its own characters, so equality has to come from the contents and
        // not from comparing an object with itself.
        const std::string same = a;
        EXPECT_TRUE(SameText(a, same)) << n;
        EXPECT_FALSE(SameText(a, a + "x")) << n;
        EXPECT_FALSE(SameText(a + "x", a)) << n;
        for (size_t at = 0; at < n; ++at) {
            std::string b = a;
            // A digit never occurs in the generated text, so this is a real change at every
            // position.
            b[at] = '0';
            EXPECT_FALSE(SameText(a, b)) << n << " differing at " << at;
        }
    }
}

TEST_F(DisplayTest, EachShowPlacesItsTemplateWithItsTextAtItsHeight) {
    struct Case {
        const char* what;
        std::function<void()> show;
        const char* prefab;
        const char* text;
        float y;
    };
    // Each row goes through the call the game would make. The life row calls DataManager, which
    // has to show the label itself, and the unlock row expects index 2 to pick both the template
    // and the text.
    const Case cases[] = {
        {"level bonus keeps a space", [] { Display::ShowMoneyUnlock(-240, 90); }, "SpriteMoneyUnlock", "+ 90",
         -240},
        {"ball coins have none", [] { Display::ShowAddCoins("+5", -150); }, "AddCoinsLabel", "+5", -150},
        {"a life added", [] { DataManager::AddLife(); }, "AddLifeLabel", "+1", -200},
        {"a refused purchase", [] { Display::ShowLabel("Not enough coins!", -450); }, "TextLabel",
         "Not enough coins!", -450},
        {"a special kick", [] { Display::ShowBanana(-320); }, "SpriteBanana", "Banana Ball", -320},
        {"an unlock", [] { Display::ShowUnlock(-240, 2); }, "SpriteUnlock_2", "Unlocked: Flying Shoe", -240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.show();
        Frames(1);
        auto shown = Messages(c.prefab);
        // Exactly one: a second copy would mean the message was shown twice. The assert also
        // guards the shown[0] reads that follow.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(TextOf(*shown[0]), c.text);
        EXPECT_EQ(shown[0]->transform().localPosition, Vector3(0.0f, c.y, 0.0f));
        // Removed by hand rather than waiting for it to time out, with a frame for the removal to
        // take effect, so each row starts with an empty screen.
        Destroy(shown[0]);
        Frames(1);
    }
}

TEST_F(DisplayTest, SpecialKickBannerTakesTheSpritesNativeSize) {
    // A template drawn at another size and scale than its sprite's: the shown banner is resized.
    Display::_thunderSprite = MakePrefab("SpriteThunder", [](GameObject& root) {
        auto& sprite = root.AddComponent<UISprite>();
        sprite.spriteName = "Banner/SpriteThunder";
        sprite.width = 100.0f;
        sprite.height = 20.0f;
        root.transform().localScale = Vector3(2.0f, 2.0f, 1.0f);
    });
    // The template has to be replaced before this call, because the banner is made from whatever
    // _thunderSprite holds at that moment.
    Display::ShowThunder(-320);
    Frames(1);
    auto shown = Messages("SpriteThunder");
    ASSERT_EQ(shown.size(), 1u);
    const UISprite* sprite = shown[0]->GetComponent<UISprite>();
    ASSERT_NE(sprite, nullptr);
    // The 100 by 20 template must come out at 560 by 110 with its scale back at 1; keeping the
    // template's scale of 2 would draw it at twice the sprite's size.
    EXPECT_EQ(sprite->width, 560.0f);
    EXPECT_EQ(sprite->height, 110.0f);
    EXPECT_EQ(shown[0]->transform().localScale, Vector3(1.0f));
}

TEST_F(DisplayTest, ComboLabelCountsCatches) {
    // Each catch adds a label while the earlier ones are still up, so three are alive at once and
    // the last in the list carries the highest count.
    for (int i = 0; i < 3; ++i) Combo::Add();
    Frames(1);
    auto combos = Messages("ComboLabel");
    ASSERT_EQ(combos.size(), 3u);
    EXPECT_EQ(TextOf(*combos.back()), "3  X  COMBO");
    EXPECT_EQ(combos.back()->transform().localPosition.y, -380.0f);
}

TEST_F(DisplayTest, QuickSavesStackSlogansAtOneHeightUntilPauseClearsThem) {
    Display::ShowSlogan("Great Save", -240);
    Display::ShowSlogan("Super Save", -240);
    Frames(1);
    auto slogans = Messages("SloganSprite");
    ASSERT_EQ(slogans.size(), 2u);
    EXPECT_EQ(TextOf(*slogans[0]), "Great Save");
    EXPECT_EQ(TextOf(*slogans[1]), "Super Save");
    // A newer slogan neither replaces the older one nor moves it: both stay at the same spot.
    EXPECT_EQ(slogans[0]->transform().localPosition, slogans[1]->transform().localPosition);

    GameManager::EnterGameState(GameState::Pause);
    Frames(1);
    // Messages without a name collects every kind, so nothing at all may survive the pause.
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DisplayTest, UnlockIndexPastTheBannersShowsNothing) {
    // Covers an index just past the end, one far past it and a negative one; each must be ignored
    // without showing a message.
    Display::ShowUnlock(-240, 6);
    Display::ShowUnlock(-240, 40);
    Display::ShowUnlock(-240, -1);
    Frames(1);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DisplayTest, MessagesRemoveThemselves) {
    Display::ShowSlogan("Good", -240);
    Display::ShowAddCoins("+12", -150);
    Display::Show3Ball(-320);
    Display::ShowRealFake(-320);
    Frames(1);
    // Confirms all four were really shown, so that the empty list after 1.6 seconds means they
    // expired.
    EXPECT_EQ(Messages().size(), 4u);
    Seconds(1.6);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DisplayTest, ReadyThenGoThenPlay) {
    Display::ShowReady(-240);
    // The state changes within the call itself, before any frame has run.
    EXPECT_EQ(GameManager::currentState, GameState::PlayAnimation);
    // Each banner lasts a little over a second at most: at 1.1 s Ready has given way to Go, and at
    // 2.2 s Go is gone too. Play must not begin at the change between them, only once Go has
    // ended.
    Seconds(1.1);
    EXPECT_TRUE(Messages("SpriteReady").empty());
    EXPECT_EQ(Messages("SpriteGo").size(), 1u);
    EXPECT_EQ(GameManager::currentState, GameState::PlayAnimation);
    Seconds(1.1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(GameManager::currentState, GameState::Playing);
}

using HudTest = FeedbackTest;

TEST_F(HudTest, ShowsTheRoundsCoinsAndTheBalanceEvenInTheMenus) {
    auto* hud = GameObject::Find("HUD")->GetComponent<GameUIManager>();
    ASSERT_NE(hud, nullptr);
    DataManager::AddScore(40);
    // One call feeds two numbers, the coins of this round and the total balance; the return to the
    // menus below resets only the first.
    DataManager::AddCoin(7);
    Frames(1);
    EXPECT_EQ(hud->score->text, "40");
    EXPECT_EQ(hud->lives->text, "3");
    EXPECT_EQ(hud->coins[0]->text, "7");
    EXPECT_EQ(hud->totalCoins[0]->text, "7");

    GameManager::EnterGameState(GameState::NotStart);  // back to the menus: a fresh round
    Frames(1);
    EXPECT_EQ(hud->score->text, "0");
    EXPECT_EQ(hud->coins[0]->text, "0");
    EXPECT_EQ(hud->totalCoins[0]->text, "7");
}

// A new number shows the frame it changes; a text changed by anything else is put right the next one.
TEST_F(HudTest, ANumberShowsTheFrameItChangesAndAnOutsideTextIsPutRight) {
    auto* hud = GameObject::Find("HUD")->GetComponent<GameUIManager>();
    ASSERT_NE(hud, nullptr);
    // The steps cover a change of the last digit (30 to 31), a longer number (31 to 130), no
    // change at all, and a shorter one (130 to 0).
    for (int score : {30, 31, 130, 130, 0, 7}) {
        DataManager::score = score;
        Frames(1);
        EXPECT_EQ(hud->score->text, std::to_string(score));
    }
    // The score is still 7, so a HUD that only watched for a changed value would leave this text
    // alone; it has to look at what the label holds.
    hud->score->text = "70";
    hud->lives->text = "";
    hud->totalCoins[0]->text = "x";
    Frames(1);
    EXPECT_EQ(hud->score->text, "7");
    EXPECT_EQ(hud->lives->text, "3");
    // No coins were added in this test, so the balance is restored to 0.
    EXPECT_EQ(hud->totalCoins[0]->text, "0");
}

}  // namespace
}  // namespace sh::test
