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
    Input::TakeFrame();
    check("taken", {false, false, false});
    app().Frame();
    check("held again after the take", {false, true, false});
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
    Input::TakeFrame();
    EXPECT_EQ(Input::touchCount(), 0);
    app().Frame();
    EXPECT_EQ(Input::touchCount(), 1);
    Input::ClearTouches();
    app().Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
}  // namespace sh
