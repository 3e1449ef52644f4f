#include "platform/input/Input.h"

#include "platform/engine/Statics.h"

namespace sh {
namespace {
constexpr int kButtons = 3;
constexpr int kKeys = static_cast<int>(KeyCode::Count);

struct InputState {
    // What the frame sees.
    bool held[kButtons] = {};
    bool down[kButtons] = {};
    bool up[kButtons] = {};
    bool keyHeld[kKeys] = {};
    bool keyDown[kKeys] = {};
    bool keyUp[kKeys] = {};
    Vector3 mouse{0.0f};
    float scroll = 0.0f;
    std::array<Touch, Input::kMaxTouches> touches{};
    int touchCount = 0;
    // What arrived since the last frame.
    bool pendingPress[kButtons] = {};
    bool pendingRelease[kButtons] = {};
    bool pendingHeld[kButtons] = {};
    bool pendingKeyPress[kKeys] = {};
    bool pendingKeyRelease[kKeys] = {};
    bool pendingKeyHeld[kKeys] = {};
    Vector3 pendingMouse{0.0f};
    float pendingScroll = 0.0f;
    std::array<Touch, Input::kMaxTouches> pendingTouches{};
    int pendingTouchCount = 0;
    // Most frames no key moved and no touch changed: the frame's copies are then already right.
    bool keysToCopy = false;  // a key event arrived, or the frame's keys were taken
    bool keyEdges = false;    // some keyDown or keyUp is set this frame
    bool touchesToCopy = false;
    // Presses, keys and fingers that something over the game took: the game does not see them
    // until they are let go, so a press that closed an advert moves nothing beneath it.
    bool takenButton[kButtons] = {};
    bool takenKey[kKeys] = {};
    std::array<int, Input::kMaxTouches> takenFingers{};
    int takenFingerCount = 0;
};
InputState& S() {
    static InputState s;
    return s;
}

bool FingerTaken(const InputState& s, int id) {
    for (int i = 0; i < s.takenFingerCount; ++i)
        if (s.takenFingers[static_cast<size_t>(i)] == id) return true;
    return false;
}

// What was taken stays out of the frame while it is held; letting it go is not seen either.
void HideTaken(InputState& s) {
    for (int b = 0; b < kButtons; ++b) {
        if (!s.takenButton[b]) continue;
        s.takenButton[b] = s.pendingHeld[b];  // still down as the latest events tell
        s.down[b] = s.up[b] = s.held[b] = false;
    }
    for (int k = 0; k < kKeys; ++k) {
        if (!s.takenKey[k]) continue;
        s.takenKey[k] = s.pendingKeyHeld[k];
        s.keyDown[k] = s.keyUp[k] = s.keyHeld[k] = false;
    }
    if (s.takenFingerCount == 0) return;
    int kept = 0, shown = 0;
    std::array<int, Input::kMaxTouches> stillTaken{};
    for (int i = 0; i < s.touchCount; ++i) {
        const Touch& t = s.touches[static_cast<size_t>(i)];
        if (FingerTaken(s, t.fingerId)) {
            if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
                stillTaken[static_cast<size_t>(kept++)] = t.fingerId;
            continue;
        }
        s.touches[static_cast<size_t>(shown++)] = t;
    }
    s.touchCount = shown;
    s.touchesToCopy = true;  // the frame's list was filtered: copy it afresh next time
    s.takenFingers = stillTaken;
    s.takenFingerCount = kept;
}
}  // namespace

bool Input::GetMouseButtonDown(int b) {
    return b >= 0 && b < kButtons && S().down[b];
}
bool Input::GetMouseButton(int b) {
    return b >= 0 && b < kButtons && S().held[b];
}
bool Input::GetMouseButtonUp(int b) {
    return b >= 0 && b < kButtons && S().up[b];
}
Vector3 Input::mousePosition() {
    return S().mouse;
}
int Input::touchCount() {
    return S().touchCount;
}
// The index is not checked; keep it below touchCount, as slots past that may hold old touches.
const Touch& Input::GetTouch(int index) {
    return S().touches[static_cast<size_t>(index)];
}
// Key queries do not check the range, unlike the button ones: the code must be below Count.
bool Input::GetKeyDown(KeyCode k) {
    return S().keyDown[static_cast<int>(k)];
}
bool Input::GetKey(KeyCode k) {
    return S().keyHeld[static_cast<int>(k)];
}
bool Input::GetKeyUp(KeyCode k) {
    return S().keyUp[static_cast<int>(k)];
}

float Input::mouseScrollDelta() {
    return S().scroll;
}

// Steps add up until BeginFrame takes them, so 1 and then 2 read as 3.
void Input::ScrollMouse(float steps) {
    S().pendingScroll += steps;
}

void Input::MoveMouse(float x, float y) {
    S().pendingMouse = Vector3(x, y, 0.0f);
}

void Input::SetMouseButton(int b, bool isDown) {
    if (b < 0 || b >= kButtons) return;
    InputState& s = S();
    if (isDown)
        s.pendingPress[b] = true;
    else
        s.pendingRelease[b] = true;
    // The last event decides whether the button counts as held.
    s.pendingHeld[b] = isDown;
}

void Input::SetKey(KeyCode k, bool isDown) {
    int i = static_cast<int>(k);
    // Code 0 is turned away too, so it can never read as pressed.
    if (i <= 0 || i >= kKeys) return;
    InputState& s = S();
    if (isDown)
        s.pendingKeyPress[i] = true;
    else
        s.pendingKeyRelease[i] = true;
    s.pendingKeyHeld[i] = isDown;
    s.keysToCopy = true;
}

void Input::SetTouches(const std::vector<Touch>& touches) {
    InputState& s = S();
    s.pendingTouchCount = 0;
    s.touchesToCopy = true;
    for (const Touch& t : touches) {
        // Touches beyond kMaxTouches are dropped.
        if (s.pendingTouchCount >= kMaxTouches) break;
        s.pendingTouches[static_cast<size_t>(s.pendingTouchCount++)] = t;
    }
}

// No copy flag is needed, since BeginFrame takes the count every time.
void Input::ClearTouches() {
    S().pendingTouchCount = 0;
}

void Input::BeginFrame() {
    InputState& s = S();
    for (int b = 0; b < kButtons; ++b) {
        s.down[b] = s.pendingPress[b] && !s.held[b];
        s.up[b] = s.pendingRelease[b] && (s.held[b] || s.pendingPress[b]);
        s.held[b] = s.pendingHeld[b];
        s.pendingPress[b] = s.pendingRelease[b] = false;
    }
    if (s.keysToCopy || s.keyEdges) {
        bool edges = false;
        for (int k = 0; k < kKeys; ++k) {
            s.keyDown[k] = s.pendingKeyPress[k] && !s.keyHeld[k];
            s.keyUp[k] = s.pendingKeyRelease[k] && (s.keyHeld[k] || s.pendingKeyPress[k]);
            s.keyHeld[k] = s.pendingKeyHeld[k];
            s.pendingKeyPress[k] = s.pendingKeyRelease[k] = false;
            edges = edges || s.keyDown[k] || s.keyUp[k];
        }
        s.keyEdges = edges;
        s.keysToCopy = false;
    }
    s.mouse = s.pendingMouse;
    s.scroll = s.pendingScroll;
    s.pendingScroll = 0.0f;
    if (s.touchesToCopy) {
        s.touches = s.pendingTouches;
        s.touchesToCopy = false;
    }
    s.touchCount = s.pendingTouchCount;
    HideTaken(s);
}

void Input::TakeFrame() {
    InputState& s = S();
    for (int b = 0; b < kButtons; ++b) {
        s.takenButton[b] = s.takenButton[b] || s.pendingHeld[b];
        s.down[b] = s.up[b] = s.held[b] = false;
    }
    for (int k = 0; k < kKeys; ++k) {
        s.takenKey[k] = s.takenKey[k] || s.pendingKeyHeld[k];
        s.keyDown[k] = s.keyUp[k] = s.keyHeld[k] = false;
    }
    s.keyEdges = false;
    s.keysToCopy = true;  // held keys come back from what is pending
    for (int i = 0; i < s.touchCount; ++i) {
        const Touch& t = s.touches[static_cast<size_t>(i)];
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        if (!FingerTaken(s, t.fingerId) && s.takenFingerCount < kMaxTouches)
            s.takenFingers[static_cast<size_t>(s.takenFingerCount++)] = t.fingerId;
    }
    s.touchCount = 0;
}

void Input::ResetState() {
    S() = InputState{};
}

SH_REGISTER_STATICS(&Input::ResetState);

}  // namespace sh
