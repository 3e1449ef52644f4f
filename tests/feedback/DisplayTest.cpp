/*
 * Checks the on-screen messages and the head-up display. The message tests call Display, or game
 * code that ends up there, let a frame pass and read back what Messages finds by prefab name:
 * text, position, size and lifetime. The display tests change DataManager's numbers and expect the
 * labels to follow after a frame. SameText, the text comparison, is tested alone without the
 * scene. Round state, screen size and message templates are static, so the order of steps within a
 * test matters.
 */
#include <functional>
#include <string>

#include <vector>
#include "feedback/Display.h"
#include "feedback/FeedbackFixture.h"
#include "feedback/GameUIManager.h"
#include "feedback/LabelText.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Screen.h"
#include "platform/render/Rect.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISprite.h"
#include "round/DataManager.h"
#include "round/GameManager.h"

namespace sh::test {
namespace {

using DisplayTest = FeedbackTest;

// Texts of every length up to a few words: equal ones match, and one changed character anywhere
// (first, last, inside a word or in the overlap of the last two) or a different length does not.
TEST(SameText, TellsEveryDifferenceAtEveryLength) {
    for (size_t n = 0; n <= 40; ++n) {
        std::string a;
        // Steps of 7 through the alphabet give a, h, o, v, c and so on, with no letter repeated
        // within 26 characters. A comparison that read from a shifted position would therefore
        // meet different letters.
        for (size_t i = 0; i < n; ++i) a += static_cast<char>('a' + (i * 7) % 26);
        // A separate string with its own storage, so a match has to come from the characters and
        // not from a shared address.
        const std::string same = a;
        EXPECT_TRUE(SameText(a, same)) << n;
        EXPECT_FALSE(SameText(a, a + "x")) << n;
        EXPECT_FALSE(SameText(a + "x", a)) << n;
        for (size_t at = 0; at < n; ++at) {
            std::string b = a;
            // The text holds only lower-case letters, so a '0' is a real change at any position.
            // At length 0 this loop does not run, and the empty text is covered by the three
            // checks above.
            b[at] = '0';
            EXPECT_FALSE(SameText(a, b)) << n << " differing at " << at;
        }
    }
}

TEST_F(DisplayTest, EachShowPlacesItsTemplateWithItsTextAtItsHeight) {
    struct Case {
        const char* what;
        // Held as a function so that the message appears inside the loop, one case at a time, and
        // not while the table is built.
        std::function<void()> show;
        const char* prefab;
        const char* text;
        float y;
    };
    // Each row gives the call, the template it must use, the finished text and the height. AddLife
    // takes no height, so its -200 comes from the game code; the other rows pass theirs in.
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
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(TextOf(*shown[0]), c.text);
        EXPECT_EQ(shown[0]->transform().localPosition(), Vector3(0.0f, c.y, 0.0f));
        // Taken down by hand, with a frame for the removal, so that the next case starts without
        // this message.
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
        root.transform().SetLocalScale(Vector3(2.0f, 2.0f, 1.0f));
    });
    // The template must be replaced before this call. Shown unchanged it would measure 100 x 20 at
    // scale 2, that is 200 x 40; the banner must instead be 560 x 110 at scale 1.
    Display::ShowThunder(-320);
    Frames(1);
    auto shown = Messages("SpriteThunder");
    ASSERT_EQ(shown.size(), 1u);
    const UISprite* sprite = shown[0]->GetComponent<UISprite>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->width, 560.0f);
    EXPECT_EQ(sprite->height, 110.0f);
    EXPECT_EQ(shown[0]->transform().localScale(), Vector3(1.0f));
}

TEST_F(DisplayTest, ComboLabelCountsCatches) {
    // Combo::Add both counts and shows, so three catches leave three labels. The newest is the
    // last one found and carries the full count.
    for (int i = 0; i < 3; ++i) Combo::Add();
    Frames(1);
    auto combos = Messages("ComboLabel");
    ASSERT_EQ(combos.size(), 3u);
    EXPECT_EQ(TextOf(*combos.back()), "3  X  COMBO");
    EXPECT_EQ(combos.back()->transform().localPosition().y, -380.0f);
}

TEST_F(DisplayTest, QuickSavesStackSlogansAtOneHeightUntilPauseClearsThem) {
    Display::ShowSlogan("Great Save", -240);
    Display::ShowSlogan("Super Save", -240);
    Frames(1);
    auto slogans = Messages("SloganSprite");
    ASSERT_EQ(slogans.size(), 2u);
    EXPECT_EQ(TextOf(*slogans[0]), "Great Save");
    EXPECT_EQ(TextOf(*slogans[1]), "Super Save");
    // The second slogan is not moved aside: both stand at the same place, in the order they were
    // shown.
    EXPECT_EQ(slogans[0]->transform().localPosition(), slogans[1]->transform().localPosition());

    GameManager::EnterGameState(GameState::Pause);
    Frames(1);
    EXPECT_TRUE(Messages().empty());
}

// Indices beyond either end are ignored without a message; -1 is here because a check of the upper
// end alone would let it through.
TEST_F(DisplayTest, UnlockIndexPastTheBannersShowsNothing) {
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
    // Counting all four first proves that they were shown, so the empty list after 1.6 s means
    // that they left by themselves.
    EXPECT_EQ(Messages().size(), 4u);
    Seconds(1.6);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DisplayTest, ReadyThenGoThenPlay) {
    Display::ShowReady(-240);
    // The state changes within the call itself, before a frame has run, so play is held back from
    // the very start.
    EXPECT_EQ(GameManager::currentState, GameState::PlayAnimation);
    // Each wait of 1.1 s outlasts one banner: after the first, Ready has given way to Go; after
    // the second, Go has left as well and only then does play begin.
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
    DataManager::AddCoin(7);
    Frames(1);
    EXPECT_EQ(hud->score->text, "40");
    EXPECT_EQ(hud->lives->text, "3");
    EXPECT_EQ(hud->coins[0]->text, "7");
    EXPECT_EQ(hud->totalCoins[0]->text, "7");

    // Entering NotStart clears the round's score and coins but not the balance, so the 7 coins
    // earned remain in the total while the round's count returns to 0.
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
    // The steps cover a change of the last digit only (30 to 31), a longer number (130), no change
    // at all, a shorter one (0) and a different digit at the same length (7).
    for (int score : {30, 31, 130, 130, 0, 7}) {
        // Written straight to the variable, with no call that could notify the display, so the
        // display has to notice the new value by itself.
        DataManager::score = score;
        Frames(1);
        EXPECT_EQ(hud->score->text, std::to_string(score));
    }
    // Here the numbers stay as they are and only the labels are spoiled. A display that compared
    // just its last number with the new one would see no change and leave the wrong text standing.
    hud->score->text = "70";
    hud->lives->text = "";
    hud->totalCoins[0]->text = "x";
    Frames(1);
    EXPECT_EQ(hud->score->text, "7");
    EXPECT_EQ(hud->lives->text, "3");
    EXPECT_EQ(hud->totalCoins[0]->text, "0");
}

// Every number of the head-up display says what it is, on a plate of its own that no other plate
// covers, inside the screen, on a desktop and on an upright phone.
TEST_F(HudTest, EveryNumberIsCaptionedOnAPlateOfItsOwn) {
    // Both lists go by the same index: the read-out's object name here, the caption the player
    // reads below.
    const char* readouts[] = {"Lives", "Score", "Coins", "TotalCoins"};
    const char* captions[] = {"Lives", "Score", "This round", "Balance"};
    for (const Vector2 size : {Vector2(1280, 720), Vector2(720, 1280), Vector2(1920, 1080)}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        sh::Screen::width = static_cast<int>(size.x);
        sh::Screen::height = static_cast<int>(size.y);
        // Lets the layout settle at the new screen size before anything is measured.
        Frames(2);
        const UIRoot* root = UIRoot::For(*GameObject::Find("HUD"));
        const Rect view = root->visibleRect();
        std::vector<Rect> plates;
        for (size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(readouts[i]);
            Transform& readout = GameObject::Find(readouts[i])->transform();
            const UILabel* caption = nullptr;
            const UISprite* plate = nullptr;
            for (Transform* child : readout.children()) {
                // Found by the end of the name among the direct children, so other children, such
                // as the coin icon, are passed over.
                if (child->gameObject().name.ends_with("Caption"))
                    caption = child->gameObject().GetComponent<UILabel>();
                if (child->gameObject().name.ends_with("Plate"))
                    plate = child->gameObject().GetComponent<UISprite>();
            }
            ASSERT_TRUE(caption && plate);
            EXPECT_EQ(caption->text, captions[i]);
            // Dividing by the root's world scale brings the centre into the interface's own units,
            // the ones the plate's size and the visible area are given in. A centre at 100 with a
            // width of 60 spans 70 to 130.
            const Vector3 c = plate->transform().position() / root->worldScale();
            const Rect r(c.x - plate->width * 0.5f, c.y - plate->height * 0.5f, plate->width, plate->height);
            EXPECT_GE(r.x, view.x);
            EXPECT_LE(r.xMax(), view.xMax());
            // Two plates are apart when one ends before the other begins on at least one axis;
            // touching edges count as apart. Comparing with the earlier plates only covers each of
            // the six pairs once.
            for (const Rect& other : plates)
                EXPECT_TRUE(r.xMax() <= other.x || other.xMax() <= r.x || r.yMax() <= other.y ||
                            other.yMax() <= r.y);
            plates.push_back(r);
        }
        // Both coin numbers carry a coin, so neither is a bare number beside the other's coin.
        EXPECT_TRUE(GameObject::Find("Coins")->transform().Find("Coin Icon"));
        EXPECT_TRUE(GameObject::Find("TotalCoins")->transform().Find("Coin Icon"));
    }
    // The screen size is static and outlives this test, so it is put back for those that follow.
    sh::Screen::width = 1920;
    sh::Screen::height = 1080;
}

// A life lost sends a copy of the heart swelling off the read-out; with none left the heart dims.
TEST_F(HudTest, ALostLifeSendsItsHeartOffAndNoneLeftDimsIt) {
    DataManager::lives = 3;
    // The display has to see 3 lives for a frame first, since the heart is sent off by the drop
    // from 3 to 2.
    Frames(1);
    EXPECT_EQ(GameObject::Find("Lost Heart"), nullptr);
    DataManager::lives = 2;
    Frames(1);
    GameObject* ghost = GameObject::Find("Lost Heart");
    ASSERT_NE(ghost, nullptr);
    const float early = ghost->transform().localScale().x;
    Frames(10);
    // The copy grows and fades while it leaves. Its pointer is used only during these first
    // frames; after the longer wait it is looked up by name again, because it has gone by then.
    EXPECT_GT(ghost->transform().localScale().x, early);
    EXPECT_LT(ghost->GetComponent<UISprite>()->color.a, 1.0f);
    Seconds(1.0);
    EXPECT_EQ(GameObject::Find("Lost Heart"), nullptr);
    const UISprite* heart = GameObject::Find("Heart Icon")->GetComponent<UISprite>();
    EXPECT_EQ(heart->color, Color(1.0f));
    DataManager::lives = 0;
    Frames(1);
    // The heart itself stays in place at full colour until no life is left, then darkens, and must
    // recover as soon as lives return.
    EXPECT_LT(heart->color.r, 0.5f);
    DataManager::lives = 3;  // a new round
    Frames(1);
    EXPECT_EQ(heart->color, Color(1.0f));
}

}  // namespace
}  // namespace sh::test
