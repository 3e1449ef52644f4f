#include <string>
#include <vector>

#include "TestApp.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/ui/UIBoxCollider.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICamera.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISprite.h"

namespace sh {
namespace {

std::vector<std::string>& Clicks() {
    static std::vector<std::string> clicks;
    return clicks;
}

class RecordClick : public Component {
  public:
    void OnClick() override { Clicks().push_back(gameObject().name); }
};

// A root with its UI camera and two overlapping buttons: "Back" (depth 1) and "Front" (depth 5),
// both 200 x 100 UI units, "Front" 50 units to the right of "Back".
class UICameraTest : public test::AppTest {
  protected:
    void SetUp() override {
        test::AppTest::SetUp();
        Clicks().clear();
        GameObject& rootObject = world().CreateObject("UI Root");
        rootObject.transform().SetPosition({0.0f, -50.0f, 0.0f});
        root = &rootObject.AddComponent<UIRoot>();
        camera = &rootObject.AddComponent<UICamera>();
        back = &Button("Back", 1, {0.0f, 100.0f});
        front = &Button("Front", 5, {50.0f, 100.0f});
    }
    GameObject& Button(const char* name, int depth, Vector2 pos) {
        GameObject& go = world().CreateObject(name, &root->transform());
        go.transform().SetLocalPosition(Vector3(pos, 0.0f));
        auto& sprite = go.AddComponent<UISprite>();
        sprite.width = 200.0f;
        sprite.height = 100.0f;
        sprite.depth = depth;
        go.AddComponent<UIBoxCollider>();
        go.AddComponent<UIButton>();
        go.AddComponent<RecordClick>();
        return go;
    }
    // Screen pixels of a point given in the root's UI units (1080 pixels for 720 units).
    static Vector2 Px(float x, float y) {
        return {Screen::width / 2.0f + x * 1.5f, Screen::height / 2.0f + y * 1.5f};
    }
    void Press(Vector2 at) {
        Input::MoveMouse(at.x, at.y);
        Input::SetMouseButton(0, true);
        Frames(1);
    }
    void Release(Vector2 at) {
        Input::MoveMouse(at.x, at.y);
        Input::SetMouseButton(0, false);
        Frames(1);
    }
    void ClickAt(Vector2 at) {
        Press(at);
        Release(at);
    }

    UIRoot* root = nullptr;
    UICamera* camera = nullptr;
    GameObject* back = nullptr;
    GameObject* front = nullptr;
};

TEST_F(UICameraTest, RootScalesUnitsSoThat720SpanTwoWorldUnits) {
    EXPECT_FLOAT_EQ(root->transform().localScale().y, 2.0f / 720.0f);
    const Vector2 p = root->ScreenToUI({1920.0f, 1080.0f});
    EXPECT_FLOAT_EQ(p.y, 360.0f);
    EXPECT_FLOAT_EQ(p.x, 640.0f);
    // An element moved 2.1 world units down from the centre is below the screen.
    const Vector2 off = root->WorldToScreen(root->transform().position() + Vector3(0.0f, -2.1f, 0.0f));
    EXPECT_LT(off.y, 0.0f);
}

TEST_F(UICameraTest, ClickReachesTheTopmostAreaUnderThePointer) {
    struct Case {
        const char* what;
        Vector2 at;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"overlap goes to the higher depth", Px(25.0f, 100.0f), {"Front"}},
        {"only the back one here", Px(-90.0f, 100.0f), {"Back"}},
        {"just inside the front's right edge", Px(149.0f, 149.0f), {"Front"}},
        {"above both", Px(25.0f, 160.0f), {}},
    };
    for (const Case& c : cases) {
        Clicks().clear();
        ClickAt(c.at);
        EXPECT_EQ(Clicks(), c.expected) << c.what;
    }
}

TEST_F(UICameraTest, EqualDepthGoesToTheLaterArea) {
    front->GetComponent<UISprite>()->depth = 1;
    ClickAt(Px(25.0f, 100.0f));
    EXPECT_EQ(Clicks(), std::vector<std::string>{"Front"});
}

TEST_F(UICameraTest, AreasAreHitWhereTheyAreNowAfterMovesAndResizes) {
    ClickAt(Px(25.0f, 100.0f));  // every area's box has been worked out once
    Clicks().clear();
    test::SetLocalAxis(front->transform(), 1, -100.0f);  // the area itself
    ClickAt(Px(25.0f, 100.0f));
    ClickAt(Px(90.0f, -100.0f));
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"Back", "Front"}));

    Clicks().clear();
    front->GetComponent<UISprite>()->width = 400.0f;  // its widget
    ClickAt(Px(240.0f, -100.0f));
    EXPECT_EQ(Clicks(), std::vector<std::string>{"Front"});

    // Under "Back", 100 units below it, then carried along when "Back" moves.
    Clicks().clear();
    front->transform().SetParent(&back->transform(), false);
    ClickAt(Px(150.0f, 0.0f));
    test::SetLocalAxis(back->transform(), 0, -300.0f);
    ClickAt(Px(-150.0f, 0.0f));
    ClickAt(Px(150.0f, 0.0f));
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"Front", "Front"}));
}

// An area without a size of its own covers its widget: a widget swapped for another is followed.
TEST_F(UICameraTest, AnAreaFollowsANewWidgetOnItsObject) {
    ClickAt(Px(240.0f, 100.0f));  // beyond both: their boxes are known now
    EXPECT_TRUE(Clicks().empty());
    world().Destroy(front->GetComponent<UISprite>());
    Frames(1);
    auto& wide = front->AddComponent<UISprite>();
    wide.width = 500.0f;
    wide.height = 100.0f;
    wide.depth = 5;
    ClickAt(Px(240.0f, 100.0f));
    EXPECT_EQ(Clicks(), std::vector<std::string>{"Front"});
}

TEST_F(UICameraTest, NoClickWhenPressAndReleaseAreOnDifferentAreas) {
    Press(Px(-90.0f, 100.0f));
    EXPECT_EQ(UICamera::pressedObject.get(), back);
    Release(Px(120.0f, 100.0f));
    EXPECT_TRUE(Clicks().empty());
    EXPECT_FALSE(UICamera::pressedObject);
}

TEST_F(UICameraTest, NothingWhenTheCameraIsOff) {
    camera->SetEnabled(false);
    ClickAt(Px(25.0f, 100.0f));
    EXPECT_TRUE(Clicks().empty());
    EXPECT_FALSE(UICamera::isOverUI);
    camera->SetEnabled(true);
    ClickAt(Px(25.0f, 100.0f));
    EXPECT_EQ(Clicks(), std::vector<std::string>{"Front"});
}

TEST_F(UICameraTest, InactiveOrDisabledControlsLetClicksThrough) {
    front->SetActive(false);
    ClickAt(Px(25.0f, 100.0f));
    EXPECT_EQ(Clicks(), std::vector<std::string>{"Back"});

    front->SetActive(true);
    front->GetComponent<UIButton>()->isEnabled = false;
    Clicks().clear();
    ClickAt(Px(25.0f, 100.0f));
    EXPECT_EQ(Clicks(), std::vector<std::string>{"Back"});

    // Switched off between press and release: no click.
    Clicks().clear();
    Press(Px(-90.0f, 100.0f));
    back->SetActive(false);
    Release(Px(-90.0f, 100.0f));
    EXPECT_TRUE(Clicks().empty());
}

TEST_F(UICameraTest, HoverAndPressTintTheButton) {
    auto* sprite = front->GetComponent<UISprite>();
    auto* button = front->GetComponent<UIButton>();
    Input::MoveMouse(Px(100.0f, 100.0f).x, Px(100.0f, 100.0f).y);
    Frames(1);
    EXPECT_TRUE(UICamera::isOverUI);
    EXPECT_EQ(UICamera::hoveredObject.get(), front);
    EXPECT_EQ(button->state(), UIButton::State::Hover);
    Press(Px(100.0f, 100.0f));
    EXPECT_EQ(button->state(), UIButton::State::Pressed);
    EXPECT_FLOAT_EQ(sprite->color.r, button->pressed.r);
    Release(Px(400.0f, 300.0f));
    EXPECT_FALSE(UICamera::isOverUI);
    EXPECT_EQ(button->state(), UIButton::State::Normal);
    EXPECT_EQ(sprite->color, Color(1.0f));
}

// The pointer at rest is not looked up again every frame, yet what is under it stays right: an area
// that appears, disappears or slides under it is seen within a few frames, and a press looks afresh.
TEST_F(UICameraTest, HoverFollowsTheUiUnderAPointerAtRest) {
    const Vector2 at = Px(-80.0f, 100.0f);  // over "Back" only
    Input::MoveMouse(at.x, at.y);
    Frames(1);
    EXPECT_EQ(UICamera::hoveredObject.get(), back);
    back->SetActive(false);  // its area leaves the list
    Frames(1);
    EXPECT_FALSE(UICamera::isOverUI);
    back->SetActive(true);
    Frames(1);
    EXPECT_EQ(UICamera::hoveredObject.get(), back);
    test::SetLocalAxis(front->transform(), 0, -50.0f);  // "Front" slides over the pointer
    Frames(10);
    EXPECT_EQ(UICamera::hoveredObject.get(), front);
    test::SetLocalAxis(front->transform(), 0, 400.0f);  // and away, with a click straight after
    Press(at);
    Release(at);
    EXPECT_EQ(Clicks(), std::vector<std::string>{"Back"});
}

// A pointer that moves every frame (in a round the gloves follow it) is tried against the boxes of
// the last full look: it hovers what it crosses at once, an area that slides meanwhile is seen within
// a few frames, and a press still looks afresh.
TEST_F(UICameraTest, HoverFollowsAMovingPointer) {
    auto moveTo = [](Vector2 at) {
        Input::MoveMouse(at.x, at.y);
    };
    moveTo(Px(-80.0f, 100.0f));
    Frames(1);
    EXPECT_EQ(UICamera::hoveredObject.get(), back);
    moveTo(Px(140.0f, 100.0f));
    Frames(1);
    EXPECT_EQ(UICamera::hoveredObject.get(), front);
    moveTo(Px(400.0f, 300.0f));
    Frames(1);
    EXPECT_FALSE(UICamera::isOverUI);

    test::SetLocalAxis(front->transform(), 0, 400.0f);  // now from 300 to 500, under the wandering pointer
    GameObject* hovered = nullptr;
    for (int i = 0; i < 10 && !hovered; ++i) {
        moveTo(Px(380.0f + static_cast<float>(i), 100.0f));
        Frames(1);
        hovered = UICamera::hoveredObject.get();
    }
    EXPECT_EQ(hovered, front);
    test::SetLocalAxis(front->transform(), 0, -400.0f);  // away again, with a click straight after
    ClickAt(Px(-400.0f, 100.0f));
    EXPECT_EQ(Clicks(), std::vector<std::string>{"Front"});
}

TEST(UICameraTouchTest, TouchesClickOnATouchPlatform) {
    auto dir = test::MakeTempDir("uitouch");
    auto options = test::TestOptions(dir);
    options.platform = RuntimePlatform::Android;
    {
        App app(options);
        Clicks().clear();
        GameObject& rootObject = app.world().CreateObject("UI Root");
        auto& root = rootObject.AddComponent<UIRoot>();
        rootObject.AddComponent<UICamera>();
        GameObject& go = app.world().CreateObject("Play", &root.transform());
        go.AddComponent<UISprite>();
        go.AddComponent<UIBoxCollider>();
        go.AddComponent<RecordClick>();
        const Vector2 centre(Screen::width / 2.0f, Screen::height / 2.0f);

        // The mouse is not used on a phone.
        Input::MoveMouse(centre.x, centre.y);
        Input::SetMouseButton(0, true);
        app.Frame();
        Input::SetMouseButton(0, false);
        app.Frame();
        EXPECT_TRUE(Clicks().empty());

        auto touch = [&](int finger, Vector2 at, TouchPhase phase) {
            Input::SetTouches({Touch{finger, at, phase}});
            app.Frame();
        };
        touch(3, centre, TouchPhase::Began);
        touch(3, centre, TouchPhase::Ended);
        EXPECT_EQ(Clicks(), std::vector<std::string>{"Play"});
        touch(4, centre, TouchPhase::Began);
        touch(4, centre, TouchPhase::Canceled);
        touch(5, centre + Vector2(500.0f, 0.0f), TouchPhase::Began);
        touch(5, centre, TouchPhase::Ended);
        EXPECT_EQ(Clicks().size(), 1u);
    }
    std::filesystem::remove_all(dir);
}

// A finger resting on the screen is not tested against the areas every frame, but what it hovers
// still follows the UI under it, and a finger that moves or lifts is answered that same frame.
TEST(UICameraTouchTest, ARestingFingerFollowsTheUiUnderIt) {
    auto dir = test::MakeTempDir("uitouch");
    auto options = test::TestOptions(dir);
    options.platform = RuntimePlatform::Android;
    {
        App app(options);
        Clicks().clear();
        GameObject& rootObject = app.world().CreateObject("UI Root");
        auto& root = rootObject.AddComponent<UIRoot>();
        rootObject.AddComponent<UICamera>();
        auto button = [&](const char* name, int depth, float x) -> GameObject& {
            GameObject& go = app.world().CreateObject(name, &root.transform());
            go.transform().SetLocalPosition(Vector3(x, 0.0f, 0.0f));
            auto& sprite = go.AddComponent<UISprite>();
            sprite.width = 200.0f;
            sprite.height = 100.0f;
            sprite.depth = depth;
            go.AddComponent<UIBoxCollider>();
            go.AddComponent<RecordClick>();
            return go;
        };
        GameObject& back = button("Back", 1, 0.0f);
        GameObject& front = button("Front", 5, 400.0f);
        const Vector2 centre(Screen::width / 2.0f, Screen::height / 2.0f);
        auto touch = [&](Vector2 at, TouchPhase phase, int frames = 1) {
            Input::SetTouches({Touch{7, at, phase}});
            for (int i = 0; i < frames; ++i) app.Frame();
        };
        touch(centre, TouchPhase::Began);
        EXPECT_EQ(UICamera::hoveredObject.get(), &back);
        EXPECT_EQ(UICamera::pressedObject.get(), &back);
        touch(centre, TouchPhase::Stationary, 3);
        EXPECT_EQ(UICamera::hoveredObject.get(), &back);
        back.SetActive(false);  // its area leaves the list
        touch(centre, TouchPhase::Stationary);
        EXPECT_FALSE(UICamera::isOverUI);
        back.SetActive(true);
        touch(centre, TouchPhase::Stationary);
        EXPECT_EQ(UICamera::hoveredObject.get(), &back);
        test::SetLocalAxis(front.transform(), 0, 50.0f);  // slides over the resting finger
        touch(centre, TouchPhase::Stationary, 10);
        EXPECT_EQ(UICamera::hoveredObject.get(), &front);
        touch(centre + Vector2(-120.0f, 0.0f), TouchPhase::Moved);  // off "Front", still on "Back"
        EXPECT_EQ(UICamera::hoveredObject.get(), &back);
        touch(centre + Vector2(-120.0f, 0.0f), TouchPhase::Ended);
        EXPECT_EQ(Clicks(), std::vector<std::string>{"Back"});
        Input::ClearTouches();
        app.Frame();
        EXPECT_FALSE(UICamera::isOverUI);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sh
