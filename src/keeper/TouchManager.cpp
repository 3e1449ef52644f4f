/*
 * Digests the platform's touches, or the left mouse button, into the static touches table and
 * myTouch once per Update. Start sizes the table and picks the source; Process then runs either
 * the Define steps or ProcessMouse, which does the same work for one touch. The steps share the
 * table and depend on their order: speed uses the movement of the frame before, the phase decides
 * whether there is a click and a new movement, and the last position is stored near the end for
 * the next frame.
 */
#include "keeper/TouchManager.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Application.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"

namespace sh {
namespace {
MyTouchPhase FromPlatform(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return MyTouchPhase::BEGAN;
        case TouchPhase::Moved:
            return MyTouchPhase::MOVED;
        case TouchPhase::Stationary:
            return MyTouchPhase::STATIONARY;
        case TouchPhase::Ended:
            return MyTouchPhase::ENDED;
        case TouchPhase::Canceled:
            return MyTouchPhase::CANCELED;
    }
    // Reached for a value outside the five cases.
    return MyTouchPhase::NONE;
}

// touchPosition must already hold this frame's point: start and last position are copied from it,
// so the first movement of a touch is zero.
void BeginTouch(MyTouch& t) {
    t.lastTouchPosition = t.touchPosition;
    t.deltaTouchPosition = Vector3(0.0f);
    t.lastSwipeDirection = SwipeDirection::NONE;
    t.startTouchPosition = t.touchPosition;
    t.lastScreenVelocity = 0.0f;
    t.touchPhase = MyTouchPhase::BEGAN;
}

bool IsOver(MyTouchPhase p) {
    return p == MyTouchPhase::ENDED || p == MyTouchPhase::CANCELED;
}

// A touch that ended close to where it began is a click, at the point it ended.
void DefineClick(MyTouch& t, float clickZone) {
    // From (100, 100) to (120, 110) is about 22 pixels, a click with a clickZone of 30; a
    // cancelled touch counts as well as an ended one.
    t.clicked = IsOver(t.touchPhase) && glm::distance(t.startTouchPosition, t.endTouchPosition) < clickZone;
    t.clickedPosition = t.clicked ? t.endTouchPosition : Vector3(0.0f);
}
}  // namespace

void TouchManager::Start() {
    clickZone = 30.0f;
    // At least one slot, because DefineMyTouch and ProcessMouse read the first one without a
    // check.
    maxTouch = std::max(maxTouch, 1);
    // Allocated once here; every frame after this updates the table in place.
    touches.assign(static_cast<size_t>(maxTouch), MyTouch{});
    touchCount = 0;
    touchPlatform_ = Application::IsTouchPlatform();
}

void TouchManager::Update() {
    Process();
}

// The steps of a touch screen's digest; a mouse's is ProcessMouse.
inline void TouchManager::DefineTouchCount() {
    // Fingers beyond the table are left out, which keeps the loops below inside it.
    touchCount = std::min(Input::touchCount(), static_cast<int>(maxTouch));
}

inline void TouchManager::DefineFingerID() {
    for (int i = 0; i < touchCount; ++i)
        touches[static_cast<size_t>(i)].fingerID = Input::GetTouch(i).fingerId;
}

inline void TouchManager::DefineTouchPosition() {
    for (int i = 0; i < touchCount; ++i) {
        const Vector2 p = Input::GetTouch(i).position;
        touches[static_cast<size_t>(i)].touchPosition = Vector3(p.x, p.y, 0.0f);
    }
}

inline void TouchManager::DefineSwipeVelocity() {
    // A zero step (a frozen clock) would make the speed meaningless; keep the last one then.
    const float dt = Time::deltaTime;
    if (dt <= 0.0f) return;
    for (int i = 0; i < touchCount; ++i) {
        MyTouch& t = touches[static_cast<size_t>(i)];
        // Half the old speed, half the new: 400 before, then 10 pixels in 0.02 s (500) gives 450.
        // The delta is still the one of the frame before.
        t.lastScreenVelocity = 0.5f * t.lastScreenVelocity + 0.5f * (glm::length(t.deltaTouchPosition) / dt);
        t.screenVelocity = t.lastScreenVelocity;
    }
}

inline void TouchManager::DefineTouchPhase() {
    // Cleared for the whole table, so slots without a finger read NONE.
    for (MyTouch& t : touches) t.touchPhase = MyTouchPhase::NONE;
    for (int i = 0; i < touchCount; ++i) {
        MyTouch& t = touches[static_cast<size_t>(i)];
        const Touch& raw = Input::GetTouch(i);
        const MyTouchPhase phase = FromPlatform(raw.phase);
        switch (phase) {
            case MyTouchPhase::BEGAN:
                BeginTouch(t);
                break;
            case MyTouchPhase::ENDED:
            case MyTouchPhase::CANCELED:
                t.endTouchPosition = Vector3(raw.position.x, raw.position.y, 0.0f);
                t.touchPhase = phase;
                break;
            default:
                t.touchPhase = phase;
                break;
        }
    }
}

inline void TouchManager::DefineClicked() {
    for (int i = 0; i < touchCount; ++i) {
        DefineClick(touches[static_cast<size_t>(i)], clickZone);
    }
}

inline void TouchManager::DefineDeltaPosition() {
    for (int i = 0; i < touchCount; ++i) {
        MyTouch& t = touches[static_cast<size_t>(i)];
        // An ended or cancelled touch keeps its last movement, so its swipe direction survives the
        // frame it ends in.
        if (IsOver(t.touchPhase) || t.touchPhase == MyTouchPhase::NONE) continue;
        t.deltaTouchPosition = t.touchPosition - t.lastTouchPosition;
    }
}

// The way a touch moved this frame: along the axis it moved most on, none when it stood still.
static inline SwipeDirection SwipeOf(const Vector3& delta) {
    // Comparisons are strict: (30, 10) is RIGHT, but an exact diagonal such as (20, 20) is NONE.
    const float dx = delta.x;
    const float dy = delta.y;
    if (dx > 0.0f && dx > std::fabs(dy)) return SwipeDirection::RIGHT;
    if (dx < 0.0f && std::fabs(dx) > std::fabs(dy)) return SwipeDirection::LEFT;
    if (dy > 0.0f && dy > std::fabs(dx)) return SwipeDirection::UP;
    if (dy < 0.0f && std::fabs(dy) > std::fabs(dx)) return SwipeDirection::DOWN;
    return SwipeDirection::NONE;
}

inline void TouchManager::DefineSwipeDirection() {
    for (int i = 0; i < touchCount; ++i) {
        MyTouch& t = touches[static_cast<size_t>(i)];
        t.currentSwipeDirection = SwipeOf(t.deltaTouchPosition);
    }
    for (size_t i = static_cast<size_t>(touchCount); i < touches.size(); ++i) {
        touches[i].currentSwipeDirection = SwipeDirection::NONE;
    }
}

inline void TouchManager::DefineLastSwipeDirection() {
    for (int i = 0; i < touchCount; ++i) {
        MyTouch& t = touches[static_cast<size_t>(i)];
        // A pause does not erase the last real direction; BeginTouch does.
        if (t.currentSwipeDirection != SwipeDirection::NONE) t.lastSwipeDirection = t.currentSwipeDirection;
    }
}

inline void TouchManager::DefineLastPostion() {
    for (int i = 0; i < touchCount; ++i) {
        MyTouch& t = touches[static_cast<size_t>(i)];
        // Must follow DefineDeltaPosition, which would otherwise find no movement.
        t.lastTouchPosition = t.touchPosition;
    }
}

inline void TouchManager::DefineMyTouch() {
    // Slot 0 is copied even with no touch, so myTouch then keeps the last position; GlovesMove
    // checks touchCount first.
    myTouch = touches[0];
}

// The mouse's digest: the steps below for the one touch a mouse makes, in the same order and with
// the same sums, read straight through (touchCount is 0 or 1).
inline void TouchManager::ProcessMouse() {
    MyTouch* const all = touches.data();
    const size_t size = touches.size();
    const bool held = Input::GetMouseButton(0);
    const bool up = Input::GetMouseButtonUp(0);
    const bool down = Input::GetMouseButtonDown(0);
    // The release frame still counts as a touch, so that its ENDED phase and a click are seen.
    const int count = held || up ? 1 : 0;
    touchCount = count;
    MyTouch& t = all[0];
    t.fingerID = count;
    if (count == 1) {
        t.touchPosition = Input::mousePosition();
        const float dt = Time::deltaTime;
        if (!(dt <= 0.0f)) {
            t.lastScreenVelocity =
                0.5f * t.lastScreenVelocity + 0.5f * (glm::length(t.deltaTouchPosition) / dt);
            t.screenVelocity = t.lastScreenVelocity;
        }
    }
    // Tested before held, which is normally true on the press frame as well.
    if (down) {
        BeginTouch(t);
    } else if (held) {
        // Decided on last frame's movement: the delta of this frame is only computed further on.
        t.touchPhase = t.deltaTouchPosition != Vector3(0.0f) ? MyTouchPhase::MOVED : MyTouchPhase::STATIONARY;
    } else if (up) {
        t.endTouchPosition = Input::mousePosition();
        t.touchPhase = MyTouchPhase::ENDED;
    } else {
        t.touchPhase = MyTouchPhase::NONE;
    }
    if (count == 1) {
        DefineClick(t, clickZone);
        if (!IsOver(t.touchPhase) && t.touchPhase != MyTouchPhase::NONE)
            t.deltaTouchPosition = t.touchPosition - t.lastTouchPosition;
        t.currentSwipeDirection = SwipeOf(t.deltaTouchPosition);
    }
    // Starts at 0 when the button is idle, so slot 0 is cleared too.
    for (size_t i = static_cast<size_t>(count); i < size; ++i)
        all[i].currentSwipeDirection = SwipeDirection::NONE;
    if (count == 1) {
        if (t.currentSwipeDirection != SwipeDirection::NONE) t.lastSwipeDirection = t.currentSwipeDirection;
        t.lastTouchPosition = t.touchPosition;
    }
    myTouch = t;
}

void TouchManager::Process() {
    // ResetStatics empties the table, so this also holds after it until Start runs again.
    if (touches.size() != static_cast<size_t>(maxTouch)) return;  // not started yet
    if (!touchPlatform_) {
        ProcessMouse();
        return;
    }
    DefineTouchCount();
    DefineFingerID();
    DefineTouchPosition();
    DefineSwipeVelocity();
    DefineTouchPhase();
    DefineClicked();
    DefineDeltaPosition();
    DefineSwipeDirection();
    DefineLastSwipeDirection();
    DefineLastPostion();
    DefineMyTouch();
}

void TouchManager::ResetStatics() {
    touches.clear();
    touches.shrink_to_fit();
    touchCount = 0;
    // Cleared with the table, so no old touch position is left for readers.
    myTouch = MyTouch{};
}

SH_REGISTER_STATICS(&TouchManager::ResetStatics);

}  // namespace sh
