#include <algorithm>

#include "ServicesFixture.h"
#include "platform/engine/Screen.h"
#include "platform/ui/UIWidget.h"

namespace sh {
namespace {

class ServicesLayoutTest : public test::ServicesTest {
  protected:
    // Every widget under `go` but the full-screen shade lies on the screen.
    void ExpectOnScreen(const GameObject& go, const std::string& what) {
        const UIRoot* root = UIRoot::For(go);
        for (UIWidget* w : go.GetComponentsInChildren<UIWidget>()) {
            if (w->gameObject().name == "Shade") continue;
            Vector3 corners[4];
            w->WorldCorners(corners);
            for (const Vector3& c : corners) {
                const Vector2 p = root->WorldToScreen(c);
                EXPECT_TRUE(p.x >= -0.5f && p.y >= -0.5f && p.x <= Screen::width + 0.5f &&
                            p.y <= Screen::height + 0.5f)
                    << what << ": " << w->gameObject().name << " at " << Screen::width << "x"
                    << Screen::height;
            }
        }
    }
};

// Both dialogs and the main menu's way to the services fit a desktop window and an upright phone,
// and keep fitting when the window turns from one to the other.
TEST_F(ServicesLayoutTest, DialogsFitLandscapeAndPortraitScreens) {
    PlayerPrefs::SetInt("korvane_rating_play_session_count", 2);
    LoadGame();
    ASSERT_TRUE(DialogShown());
    const int sizes[][2] = {{1920, 1080}, {1280, 720}, {1080, 1920}, {720, 1280}, {1920, 1080}};
    for (const auto& size : sizes) {
        Screen::width = size[0];
        Screen::height = size[1];
        Frame();
        ExpectOnScreen(*Under("RatingDialog/Panel"), "rating dialog");
        ExpectOnScreen(*Under("Menus/MainMenu/More"), "more button");
    }
    ClickControl("RatingDialog/Panel/Cancel");
    OpenServicesPanel();
    for (const auto& size : sizes) {
        Screen::width = size[0];
        Screen::height = size[1];
        Frame();
        ExpectOnScreen(*Under("ServicesPanel"), "services panel");
    }
}

}  // namespace
}  // namespace sh
