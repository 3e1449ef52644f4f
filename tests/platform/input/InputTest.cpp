#include <vector>

#include "TestApp.h"
#include "platform/input/Input.h"

namespace sh {
namespace {

class InputTest : public test::AppTest {};

// Keys and touches are copied into the frame only when something arrived; the frame must still
// see every edge exactly once, keep held keys through quiet frames and after the frame was taken.
TEST_F(InputTest, KeysAndTouchesReachTheFrameAsTheyArrive) {
    struct Expect {
        bool down, held, up;
    };
    auto check = [](const char* what, Expect e) {
        EXPECT_EQ(Input::GetKeyDown(KeyCode::Space), e.down) << what;
        EXPECT_EQ(Input::GetKey(KeyCode::Space), e.held) << what;
        EXPECT_EQ(Input::GetKeyUp(KeyCode::Space), e.up) << what;
    };
    Input::SetKey(KeyCode::Space, true);
    app().Frame();
    check("pressed", {true, true, false});
    app().Frame();
    check("held, nothing new", {false, true, false});
    app().Frame();
    check("still held", {false, true, false});
    Input::SetKey(KeyCode::Space, false);
    app().Frame();
    check("released", {false, false, true});
    app().Frame();
    check("quiet", {false, false, false});
    Input::SetKey(KeyCode::Space, true);
    Input::SetKey(KeyCode::Space, false);
    app().Frame();
    check("tapped within a frame", {true, false, true});
    app().Frame();
    check("after the tap", {false, false, false});

    Input::SetTouches({Touch{3, Vector2(10.0f, 20.0f), TouchPhase::Began}});
    app().Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(10.0f, 20.0f));
    Input::SetTouches({Touch{3, Vector2(15.0f, 20.0f), TouchPhase::Moved}});
    app().Frame();
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(15.0f, 20.0f));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    app().Frame();
    EXPECT_EQ(Input::touchCount(), 1);  // a finger resting keeps its touch
    Input::ClearTouches();
    app().Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

// What something over the game took (an advert's close control) stays its own until it is let go:
// the game sees neither the hold nor the release, and the next press is the game's again.
TEST_F(InputTest, ATakenPressKeyOrFingerStaysHiddenUntilItIsLetGo) {
    Input::SetMouseButton(0, true);
    Input::SetKey(KeyCode::Escape, true);
    Input::SetTouches({Touch{3, Vector2(10.0f, 20.0f), TouchPhase::Began}});
    app().Frame();
    ASSERT_TRUE(Input::GetMouseButtonDown(0));
    Input::TakeFrame();
    for (int i = 0; i < 3; ++i) {
        Input::MoveMouse(50.0f + static_cast<float>(i), 60.0f);
        Input::SetTouches({Touch{3, Vector2(15.0f + static_cast<float>(i), 20.0f), TouchPhase::Moved}});
        app().Frame();
        EXPECT_FALSE(Input::GetMouseButton(0)) << "held, frame " << i;
        EXPECT_FALSE(Input::GetKey(KeyCode::Escape)) << "held, frame " << i;
        EXPECT_EQ(Input::touchCount(), 0) << "held, frame " << i;
    }
    EXPECT_EQ(Input::mousePosition(), Vector3(52.0f, 60.0f, 0.0f));  // the pointer still moves
    // A second finger is the game's while the first stays taken.
    Input::SetTouches({Touch{3, Vector2(18.0f, 20.0f), TouchPhase::Stationary},
                       Touch{4, Vector2(90.0f, 20.0f), TouchPhase::Began}});
    app().Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 4);

    Input::SetMouseButton(0, false);
    Input::SetKey(KeyCode::Escape, false);
    Input::SetTouches({Touch{3, Vector2(18.0f, 20.0f), TouchPhase::Ended}});
    app().Frame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0)) << "the release belongs to what took the press";
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_EQ(Input::touchCount(), 0);

    Input::SetMouseButton(0, true);
    Input::SetKey(KeyCode::Escape, true);
    Input::SetTouches({Touch{5, Vector2(30.0f, 20.0f), TouchPhase::Began}});
    app().Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_EQ(Input::touchCount(), 1);
}

}  // namespace
}  // namespace sh
