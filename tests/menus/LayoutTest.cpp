/*
 * Measures where the flying elements of the real menus land on the screen, for six menu states at
 * four window sizes. For each state the test lets the panels settle, then projects the widget
 * corners of each flying element to pixels and takes their bounding box. Elements of the panel in
 * force must lie wholly inside the screen, those of the other panels wholly outside.
 */
#include <algorithm>

#include "MenuSceneFixture.h"
#include "platform/engine/Screen.h"
#include "platform/ui/UIWidget.h"

namespace sh {
namespace {

struct Box {
    float x0, y0, x1, y1;
};

class MenuLayoutTest : public test::MenuSceneTest {
  protected:
    // Screen pixels covered by the widgets of a flying element.
    static Box Bounds(const GameObject& element) {
        // Starts inside out, so the first corner replaces all four sides.
        Box b{1e9f, 1e9f, -1e9f, -1e9f};
        const UIRoot* root = UIRoot::For(element);
        for (UIWidget* w : element.GetComponentsInChildren<UIWidget>(true)) {
            Vector3 corners[4];
            w->WorldCorners(corners);
            for (const Vector3& c : corners) {
                const Vector2 p = root->WorldToScreen(c);
                b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
            }
        }
        return b;
    }
    // Touching an edge still counts as inside.
    static bool Inside(const Box& b) {
        return b.x0 >= 0 && b.y0 >= 0 && b.x1 <= static_cast<float>(Screen::width) &&
               b.y1 <= static_cast<float>(Screen::height);
    }
    // Being past one side is enough, and touching counts: at a width of 1920, a box starting at x
    // = 1920 is out of view.
    static bool Outside(const Box& b) {
        return b.x1 <= 0 || b.y1 <= 0 || b.x0 >= static_cast<float>(Screen::width) ||
               b.y0 >= static_cast<float>(Screen::height);
    }
};

// Shown elements fit a 16:9 desktop window and a long landscape phone; hidden ones are out of view.
TEST_F(MenuLayoutTest, ShownPanelsFitTheScreenAndHiddenOnesLeaveIt) {
    LoadGame();
    struct Menu {
        MenuState state;
        const char* panel;
    };
    const Menu menus[] = {{MenuState::MainMenu, "MainMenu"},
                          {MenuState::GamePlayingMenu, "PlayingMenu"},
                          {MenuState::PauseMenu, "PauseMenu"},
                          {MenuState::GameOverMenu, "GameOverMenu"},
                          {MenuState::DoubleRewardMenu, "DoubleRewardMenu"},
                          {MenuState::FreeCoinsMenu, "FreeCoinsMenu"}};
    const int sizes[][2] = {{1920, 1080}, {1280, 720}, {2340, 1080}, {2400, 1080}};
    for (const Menu& m : menus) {
        MenuManager::EnterMenuState(m.state);
        // Long enough for the panels to stop moving. No frame runs between the sizes below, so the
        // elements keep these places while they are measured.
        Seconds(1.0);
        for (const auto& size : sizes) {
            Screen::width = size[0];
            Screen::height = size[1];
            int flying = 0;
            for (Transform* panel : this->menus()->transform().children()) {
                for (Transform* child : panel->children()) {
                    const auto* e = child->gameObject().GetComponent<UIElementControl>();
                    // On-off elements are hidden by switching them off, not by moving, so their
                    // position says nothing.
                    if (!e || e->moveStyle != UIMoveStyle::FlyInOut) continue;
                    const Box b = Bounds(child->gameObject());
                    const std::string where = panel->gameObject().name + "/" + child->gameObject().name +
                                              " at " + std::to_string(size[0]) + "x" +
                                              std::to_string(size[1]);
                    if (panel->gameObject().name == m.panel) {
                        ++flying;
                        EXPECT_TRUE(Inside(b)) << where;
                    } else {
                        EXPECT_TRUE(Outside(b)) << where;
                    }
                }
            }
            // Without this a misspelt panel name, or a panel with no flying elements, would go
            // unnoticed.
            EXPECT_GT(flying, 0) << m.panel;
        }
        // The size is shared by the whole program; it is put back so that the next state settles
        // at the usual one.
        Screen::width = 1920;
        Screen::height = 1080;
    }
}

}  // namespace
}  // namespace sh
