// Every menu state on desktop, narrow and upright screens, in the three languages: what is drawn
// is on the screen, readable and clickable, and no two texts overlap.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "MenuSceneFixture.h"
#include "feedback/Display.h"
#include "feedback/GoalMoment.h"
#include "menus/GameSettings.h"
#include "menus/MyI2Localize.h"
#include "platform/engine/Screen.h"
#include "platform/render/TextRasterizer.h"
#include "platform/ui/UIBoxCollider.h"
#include "platform/ui/UICamera.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "round/DataManager.h"
#include "round/GameManager.h"

namespace sh {
namespace {

// A screen-space rectangle with x0 <= x1 and y0 <= y1, which ScreenBox guarantees by taking minima
// and maxima. The three tests differ in strictness, so a change to one must not be copied blindly
// to the others.
struct Box {
    float x0, y0, x1, y1;  // screen pixels, origin bottom left
    // Strict comparisons, so boxes that merely touch do not overlap: x 10..20 and x 20..30 fail on
    // 20 < 20.
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    // True as soon as some part of the box shows; a box that ends exactly at pixel 0 counts as off
    // the screen.
    bool OnScreen() const {
        return x1 > 0 && y1 > 0 && x0 < static_cast<float>(Screen::width) &&
               y0 < static_cast<float>(Screen::height);
    }
    // The whole box must fit, with half a pixel of slack for rounding: on a 1280 wide screen x1 =
    // 1280.4 passes and 1280.6 fails.
    bool Inside() const {
        return x0 >= -0.5f && y0 >= -0.5f && x1 <= Screen::width + 0.5f && y1 <= Screen::height + 0.5f;
    }
};

// Builds a path for failure messages by walking up the parents. The walk stops at the topmost
// ancestor and leaves its name out, so Root/MainMenu/Settings gives "MainMenu/Settings".
std::string Describe(const GameObject& go) {
    std::string path = go.name;
    for (const Transform* t = go.transform().parent(); t && t->parent(); t = t->parent())
        path = t->gameObject().name + "/" + path;
    return path;
}

// Takes a rectangle in the local units of t to screen pixels. Four corners are needed because two
// opposite ones would not bound a rotated rectangle.
Box ScreenBox(const UIRoot& root, const Transform& t, const Rect& r) {
    // Starts inside out, so the first corner replaces all four limits.
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (Vector2 c :
         {Vector2(r.x, r.y), Vector2(r.xMax(), r.yMax()), Vector2(r.x, r.yMax()), Vector2(r.xMax(), r.y)}) {
        const Vector2 p = root.WorldToScreen(t.TransformPoint({c.x, c.y, 0.0f}));
        b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
    }
    return b;
}

// A drawn label as the drawer places it: the text's own box, shrunk as the drawer shrinks it.
struct DrawnText {
    // Borrowed from the live scene, so a DrawnText must not outlive the check that made it.
    const UILabel* label;
    Box box;
    // The font size in screen pixels after shrinking, which CheckScreen compares with the smallest
    // readable size.
    float pixelSize;
};

// The label must sit under a UIRoot, since the result of For is dereferenced unchecked;
// CheckScreen filters out labels without one before calling.
DrawnText Measure(const UILabel& l) {
    const UIRoot& root = *UIRoot::For(l.gameObject());
    const Transform& t = l.transform();
    // The on-screen length of one local unit, measured through the transform, so the scale of the
    // label and its ancestors is included along with that of the root.
    const float pxPerUnit = glm::distance(root.WorldToScreen(t.TransformPoint({0, 0, 0})),
                                          root.WorldToScreen(t.TransformPoint({0, 1, 0})));
    // Font size 30 at 1.5 pixels per unit renders at 45 pixels; tiny results are raised to 4.
    float pixelSize = std::max(4.0f, std::round(static_cast<float>(l.fontSize) * pxPerUnit));
    const auto& img = TextRasterizer::Shared().Render(l.text, static_cast<int>(pixelSize));
    // The padding on both sides is not text, so it is taken off. Dividing by pxPerUnit returns to
    // local units, which the label's rectangle and ScreenBox work in.
    float w = static_cast<float>(img.width - 2 * img.pad) / pxPerUnit;
    float h = static_cast<float>(img.height - 2 * img.pad) / pxPerUnit;
    const Rect r = l.localRect();
    // A text 200 units wide in a 100 unit rectangle gets k = 0.5, so a 40 pixel font counts as 20.
    // Zero-width rectangles are left out because k would be 0 and the text would vanish.
    if (l.overflow == UILabelOverflow::ShrinkContent && w > r.width && r.width > 0) {
        const float k = r.width / w;
        w *= k;
        h *= k;
        pixelSize *= k;
    }
    // The share of the spare width that goes left of the text. With 40 units to spare, left starts
    // at 0, centre at 20 and right at 40. An unshrunk text wider than its rectangle has negative
    // spare width, so a centred one spills over both sides.
    const float align = l.alignment == UILabelAlignment::Left    ? 0.0f
                        : l.alignment == UILabelAlignment::Right ? 1.0f
                                                                 : 0.5f;
    const Rect text(r.x + (r.width - w) * align, r.y + (r.height - h) * 0.5f, w, h);
    return {&l, ScreenBox(root, t, text), pixelSize};
}

class ScreenLayoutTest : public test::MenuSceneTest {
  protected:
    // Changes the global screen size, so it stays in force until the next call. The single frame
    // applies the new layout, and the following 0.8 seconds let moving elements arrive before
    // anything is measured.
    void Resize(int w, int h) {
        Screen::width = w;
        Screen::height = h;
        Frame();  // the root lays itself out again
        Seconds(0.8);
    }
    // Names the size and screen under test in failure messages; it has to be set before each
    // CheckScreen call.
    std::string where_;

    // Under a shade or an opaque card drawn over it, a text is the background of a dialog.
    static bool Covered(const UIWidget& w, const Box& b) {
        for (const UIWidget* s : UIWidget::all()) {
            // The sprite must be strictly deeper than the text; one at equal depth does not count
            // as a cover.
            if (s->depth <= w.depth || !dynamic_cast<const UISprite*>(s) || !s->isVisible()) continue;
            // Below 0.6 alpha the text still shows through and must keep clear of its neighbours.
            if (s->finalAlpha() < 0.6f || !UIRoot::For(s->gameObject())) continue;
            const Box c = ScreenBox(*UIRoot::For(s->gameObject()), s->transform(), s->localRect());
            // One sprite has to enclose the whole box. Two sprites hiding half each do not add up,
            // and the text stays in the overlap check.
            if (c.x0 <= b.x0 && c.y0 <= b.y0 && c.x1 >= b.x1 && c.y1 >= b.y1) return true;
        }
        return false;
    }

    // What a player sees now: every visible text, every clickable control.
    void CheckScreen(bool checkOverlap) {
        // Gathers the uncovered texts for the pairwise check. The edge and size expectations apply
        // to covered texts as well.
        std::vector<DrawnText> texts;
        for (const UIWidget* w : UIWidget::all()) {
            if (!w->isVisible() || !UIRoot::For(w->gameObject())) continue;
            const auto* label = dynamic_cast<const UILabel*>(w);
            if (!label || label->text.empty()) continue;
            DrawnText d = Measure(*label);
            if (!d.box.OnScreen()) continue;  // a hidden element waiting beyond the edge
            EXPECT_TRUE(d.box.Inside())
                << where_ << ": text cut by the edge: " << Describe(w->gameObject()) << " \"" << label->text
                << "\" x " << d.box.x0 << ".." << d.box.x1 << " y " << d.box.y0 << ".." << d.box.y1;
            // Uses the size after shrinking, so a caption squeezed into a narrow button is caught:
            // 28 pixels at k = 0.4 is 11.2 and fails.
            EXPECT_GE(d.pixelSize, 14.0f) << where_ << ": too small to read: " << Describe(w->gameObject());
            if (!Covered(*w, d.box)) texts.push_back(d);
        }
        if (checkOverlap) {
            // Starting j after i compares a pair once and keeps a text from being tested against
            // itself.
            for (size_t i = 0; i < texts.size(); ++i)
                for (size_t j = i + 1; j < texts.size(); ++j)
                    EXPECT_FALSE(texts[i].box.Overlaps(texts[j].box))
                        << where_ << ": \"" << texts[i].label->text << "\" ("
                        << Describe(texts[i].label->gameObject()) << ") overlaps \"" << texts[j].label->text
                        << "\" (" << Describe(texts[j].label->gameObject()) << ")";
        }
        const UICamera* camera = UICamera::current.get();
        for (const UIBoxCollider* area : UIBoxCollider::live()) {
            const UIWidget* w = area->GetComponent<UIWidget>();
            // Colliders with no widget on the same object, or with an invisible one, are not
            // controls a player can see.
            if (!w || !w->isVisible()) continue;
            const Box b = ScreenBox(*UIRoot::For(area->gameObject()), area->transform(), area->localRect());
            if (!b.OnScreen()) continue;
            EXPECT_TRUE(b.Inside()) << where_
                                    << ": control cut by the edge: " << Describe(area->gameObject());
            // Nothing else takes the tap at its centre.
            if (camera) {
                // The hit must be the collider's own object; a parent or child taking the tap
                // counts as covered.
                const GameObject* hit = camera->Raycast({(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2});
                EXPECT_EQ(hit, &area->gameObject())
                    << where_ << ": " << Describe(area->gameObject()) << " is covered";
            }
        }
    }

    void WalkMenus(const std::string& size, bool checkOverlap) {
        DataManager::collectedCoins = 120;  // so the double-reward offer has its button
        const MenuState states[] = {MenuState::MainMenu, MenuState::PauseMenu, MenuState::GameOverMenu,
                                    MenuState::DoubleRewardMenu, MenuState::FreeCoinsMenu};
        for (MenuState s : states) {
            MenuManager::EnterMenuState(s);
            Seconds(1.0);
            where_ = size + " menu " + std::to_string(static_cast<int>(s));
            CheckScreen(checkOverlap);
        }
        MenuManager::EnterMenuState(MenuState::MainMenu);
        Seconds(1.0);
        Click("MainMenu", "Settings");
        where_ = size + " settings";
        CheckScreen(checkOverlap);
        ClickAt(ScreenPos(*Control("Settings", "Close")));
        Seconds(0.5);
        PressBack();  // the quit dialog
        Seconds(1.0);
        where_ = size + " quit dialog";
        CheckScreen(checkOverlap);
        ClickAt(ScreenPos(*Control("QuitDialog", "No")));
        Seconds(1.0);
        // The round's head-up display, in each mode.
        for (const char* mode : {"Arcade", "Endless"}) {
            Click("MainMenu", mode);
            Seconds(2.5);  // past the Ready and Go signs
            where_ = size + " playing " + mode;
            CheckScreen(checkOverlap);
            Click("PlayingMenu", "Pause");
            Click("PauseMenu", "MainMenu");
            Seconds(1.0);
        }
    }
};

// The language test picks the first three by index, so reordering the rows changes what it covers.
const int kSizes[][2] = {{1280, 720}, {1920, 1080}, {720, 1280}, {900, 700}, {2400, 1080}};

// Upright and narrow windows as much as desktop ones, also after a resize from one to the other.
TEST_F(ScreenLayoutTest, EveryControlIsOnScreenReadableAndClickableAtEverySize) {
    LoadGame();
    for (const auto& size : kSizes) {
        Resize(size[0], size[1]);
        // Overlap is left to the language test, which has its own pass over three of these sizes.
        WalkMenus(std::to_string(size[0]) + "x" + std::to_string(size[1]), false);
    }
}

TEST_F(ScreenLayoutTest, NoTwoTextsOverlapInAnyLanguage) {
    LoadGame();
    for (GameSettings::Language language :
         {GameSettings::Language::English, GameSettings::Language::Chinese, GameSettings::Language::Korean}) {
        GameSettings::SetLanguage(language);
        // Three languages at three sizes make nine walks. The array rows decay to pointers here,
        // so size[0] is the width and size[1] the height.
        for (const int* size : {kSizes[0], kSizes[1], kSizes[2]}) {
            Resize(size[0], size[1]);
            WalkMenus(GameSettings::LanguageName(language) + " " + std::to_string(size[0]) + "x" +
                          std::to_string(size[1]),
                      true);
        }
    }
}

// Every message the round and the store can show, at the height its caller gives and at its
// largest (a long run of catches grows the slogan and the combo), wholly inside the screen.
struct Message {
    const char* name;
    void (*show)();
    // A message drawn by an object of the game scene's own rather than under the label parent: it is
    // checked as it is slammed on, at its largest.
    const char* ownObject = nullptr;
};
const Message kMessages[] = {
    {"slogan \"Clean Catching\" at -240", [] { Display::ShowSlogan("Clean Catching", -240); }},
    {"slogan \"Well Done\" at -240", [] { Display::ShowSlogan("Well Done", -240); }},
    {"coins \"+150\" at -150", [] { Display::ShowAddCoins("+150", -150); }},
    {"life \"+1\" at -200", [] { Display::ShowAddLife("+1", -200); }},
    {"combo \"99  X  COMBO\" at -380", [] { Display::ShowCombo("99  X  COMBO", -380); }},
    {"banana ball card at -320", [] { Display::ShowBanana(-320); }},
    {"thunder ball card at -320", [] { Display::ShowThunder(-320); }},
    {"corner ball card at -320", [] { Display::ShowCornerball(-320); }},
    {"three balls card at -320", [] { Display::Show3Ball(-320); }},
    {"real or fake card at -320", [] { Display::ShowRealFake(-320); }},
    {"Ready sign at -240", [] { Display::ShowReady(-240); }},
    {"Go sign at -240", [] { Display::ShowGo(-240); }},
    {"level-up banner at -240", [] { Display::ShowLevelUp(-240); }},
    {"unlock banner 0 at -240", [] { Display::ShowUnlock(-240, 0); }},
    {"unlock banner 1 at -240", [] { Display::ShowUnlock(-240, 1); }},
    {"unlock banner 2 at -240", [] { Display::ShowUnlock(-240, 2); }},
    {"unlock banner 3 at -240", [] { Display::ShowUnlock(-240, 3); }},
    {"unlock banner 4 at -240", [] { Display::ShowUnlock(-240, 4); }},
    {"unlock banner 5 at -240", [] { Display::ShowUnlock(-240, 5); }},
    {"coin bonus \"+ 360\" at -240", [] { Display::ShowMoneyUnlock(-240, 360); }},
    {"\"Not enough coins!\" for a store item at -260",
     [] { Display::ShowLabel(MyI2Localize::Localize("NotEnough"), -260); }},
    {"\"Not enough coins!\" for the extra life or the advert removal at -450",
     [] { Display::ShowLabel(MyI2Localize::Localize("NotEnough"), -450); }},
    {"purchase not saved at -260",
     [] { Display::ShowLabel(MyI2Localize::Localize("Store/Not Saved"), -260); }},
    {"goal word", [] { GoalMoment::Play(); }, "GoalWord"},
};

class MessageLayoutTest : public ScreenLayoutTest {
  protected:
    // The screen box of everything drawn for a message.
    static Box Drawn(const GameObject& message) {
        Box all{1e9f, 1e9f, -1e9f, -1e9f};
        for (const UIWidget* w : message.GetComponentsInChildren<UIWidget>(false)) {
            Box b;
            if (const auto* label = dynamic_cast<const UILabel*>(w)) {
                if (label->text.empty()) continue;
                b = Measure(*label).box;
            } else {
                b = ScreenBox(*UIRoot::For(w->gameObject()), w->transform(), w->localRect());
            }
            all = {std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1),
                   std::max(all.y1, b.y1)};
        }
        return all;
    }
    void Clear(GameObject& anchor) {
        for (int i = 0; i < 3 && !anchor.transform().children().empty(); ++i) {
            for (Transform* t : anchor.transform().children()) world().Destroy(&t->gameObject());
            Frame();  // a banner's end may chain the next message
        }
        // The chain ends in play, where kicks go on; the menus show nothing but these messages.
        if (GameManager::currentState != GameState::NotStart) {
            GameManager::EnterGameState(GameState::NotStart);
            Frame();
        }
    }
    void CheckMessages(const std::string& scene, bool inGame) {
        GameObject* anchor = GameObject::Find("LabelParent");
        ASSERT_NE(anchor, nullptr) << scene;
        for (const int* size : kMessageSizes) {
            Resize(size[0], size[1]);
            for (GameSettings::Language language :
                 {GameSettings::Language::English, GameSettings::Language::Chinese,
                  GameSettings::Language::Korean}) {
                GameSettings::SetLanguage(language);
                for (const Message& m : kMessages) {
                    if (m.ownObject && !inGame) continue;
                    Clear(*anchor);
                    Combo::count = 99;  // the slogan and the combo at their largest
                    m.show();
                    const std::string where = scene + " " + std::to_string(size[0]) + "x" +
                                              std::to_string(size[1]) + " " +
                                              GameSettings::LanguageName(language) + ": " + m.name;
                    std::vector<const GameObject*> shown;
                    if (m.ownObject) {
                        Frame();
                        if (const GameObject* own = GameObject::Find(m.ownObject)) shown.push_back(own);
                    } else {
                        Seconds(0.35);  // past the pop
                        for (Transform* t : anchor->transform().children()) shown.push_back(&t->gameObject());
                    }
                    ASSERT_FALSE(shown.empty()) << where << " was not shown";
                    for (const GameObject* go : shown) {
                        const Box b = Drawn(*go);
                        EXPECT_TRUE(b.Inside())
                            << where << " (" << go->name << ") spans x " << b.x0 << ".." << b.x1 << ", y "
                            << b.y0 << ".." << b.y1 << " of " << Screen::width << "x" << Screen::height;
                    }
                    if (m.ownObject) Seconds(1.5);  // its moment ends before the next
                }
                Clear(*anchor);
            }
        }
        Combo::count = 0;
    }
    static constexpr int kMessageSizes[][2] = {{1280, 720}, {1920, 1080}, {720, 1280}, {900, 700}};
};

TEST_F(MessageLayoutTest, EveryMessageAndBannerIsWhollyOnScreenAtEverySizeInTheGameAndTheStore) {
    LoadGame();
    CheckMessages("game", true);
    SceneManager::LoadScene("Store");
    Seconds(1.0);
    CheckMessages("store", false);
}

// A menu that was laid out for one shape and shown again after a resize flies in to its new place.
TEST_F(ScreenLayoutTest, FlyingElementsFollowAResize) {
    LoadGame();
    GameObject& gear = *Control("MainMenu", "Settings");
    const Vector2 before = ScreenPos(gear);
    // A UI unit is 1080 / 720 = 1.5 pixels at 1920x1080, so 140 units from the right edge is 1920
    // - 210 = 1710.
    EXPECT_NEAR(before.x, 1920 - 140 * 1080 / 720.0f, 2.0f);
    Resize(720, 1280);
    const Vector2 after = UIRoot::For(gear)->WorldToScreen(gear.transform().position());
    EXPECT_NEAR(after.x, 720 - 140, 2.0f);  // one UI unit is one pixel on this screen
    EXPECT_NEAR(after.y, 110, 2.0f);
    // Leaving the main menu sends the gear out, which must aim beyond the edge of the new shape,
    // not the old one.
    MenuManager::EnterMenuState(MenuState::PauseMenu);
    Seconds(1.0);
    const Vector2 hidden = UIRoot::For(gear)->WorldToScreen(gear.transform().position());
    // Even 115 pixels left of its position must lie past the edge, so the position itself has to
    // exceed x 835.
    EXPECT_GT(hidden.x - 115, 720.0f) << "hidden beyond the right edge";
    MenuManager::EnterMenuState(MenuState::MainMenu);
    Seconds(1.0);
    const Vector2 back = UIRoot::For(gear)->WorldToScreen(gear.transform().position());
    // Compared with the place after the resize: a return to the position remembered from 1920x1080
    // would land near x 1710.
    EXPECT_NEAR(back.x, after.x, 1.0f);
    EXPECT_NEAR(back.y, after.y, 1.0f);
}

}  // namespace
}  // namespace sh
