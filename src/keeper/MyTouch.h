#pragma once
#include <cstdint>

#include "platform/engine/Math.h"

namespace sh {

enum class SwipeDirection { NONE = 0, UP = 1, DOWN = 2, LEFT = 3, RIGHT = 4 };

// Our own numbering; the platform reports began, moved, stationary, ended, cancelled.
enum class MyTouchPhase { NONE = 0, BEGAN = 1, ENDED = 2, MOVED = 3, CANCELED = 4, STATIONARY = 5 };

// One finger (or the left mouse button) as digested for this frame. A plain value: copied freely.
struct MyTouch {
    Vector3 touchPosition{0.0f};
    Vector3 deltaTouchPosition{0.0f};
    float lastScreenVelocity = 0.0f;
    float screenVelocity = 0.0f;
    SwipeDirection lastSwipeDirection = SwipeDirection::NONE;
    SwipeDirection currentSwipeDirection = SwipeDirection::NONE;
    MyTouchPhase touchPhase = MyTouchPhase::NONE;
    bool clicked = false;
    Vector3 clickedPosition{0.0f};
    int32_t fingerID = 0;
    Vector3 startTouchPosition{0.0f};
    Vector3 endTouchPosition{0.0f};
    Vector3 lastTouchPosition{0.0f};
};

}  // namespace sh
