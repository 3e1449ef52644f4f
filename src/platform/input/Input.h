#pragma once
#include <array>
#include <vector>

#include "platform/engine/Math.h"

namespace sh {

enum class KeyCode { None, Escape, F9, F11, Space, Return, Backspace, Count };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0.0f};  // pixels, origin at the bottom left
    TouchPhase phase = TouchPhase::Began;
};

// Mouse, touches and keys as of the current frame. Events arrive from SDL in a window, or are
// injected by tests and the simulator; they take effect at the start of the next frame.
class Input {
  public:
    static constexpr int kMaxTouches = 16;

    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();   // pixels, origin at the bottom left, z = 0
    static float mouseScrollDelta();  // wheel steps this frame, positive away from the player
    static int touchCount();
    static const Touch& GetTouch(int index);
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    // Feeding: what happened since the last frame.
    static void MoveMouse(float x, float y);
    static void SetMouseButton(int button, bool down);
    static void ScrollMouse(float steps);
    static void SetKey(KeyCode key, bool down);
    // The platform's touch list for the coming frames (phases as the platform reports them).
    static void SetTouches(const std::vector<Touch>& touches);
    static void ClearTouches();

    // Called by App at the start of every frame.
    static void BeginFrame();
    // Something drawn over the game (an advert) has used this frame's presses, keys and touches:
    // the game sees none of them. The pointer keeps its position.
    static void TakeFrame();
    static void ResetState();
};

}  // namespace sh
