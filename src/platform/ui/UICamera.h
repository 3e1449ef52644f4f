#pragma once
#include <array>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/render/Rect.h"

namespace sh {

class UIBoxCollider;
class UIRoot;

// Sends the pointer to the click areas every frame: the mouse, or the touches on a touch platform.
// A press picks the topmost area under the pointer (highest depth, then the latest made); releasing
// over that same area clicks it, which calls OnClick on every enabled component of its object.
// Disabled, it sends nothing.
class UICamera : public Component {
  public:
    static inline Handle<UICamera> current;          // the camera sending events
    static inline bool isOverUI = false;             // the pointer is over a click area
    static inline Handle<GameObject> hoveredObject;  // the area's object under the pointer
    static inline Handle<GameObject> pressedObject;  // the area pressed and not yet released

    // The topmost click area's object under a screen point (pixels), or none.
    GameObject* Raycast(const Vector2& screenPixels) const;

    // Forgets every press, so its release clicks nothing: a drag that scrolled a list.
    void CancelPresses();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void ResetState();

  private:
    void Click(GameObject& target);
    void HandleMouse();
    void HandleTouches();

    // The full pointer test, which also notes every area's box for RaycastSeen.
    GameObject* RaycastNoting(const Vector2& screenPixels);
    // The pointer against the boxes the last full test saw: while the set of areas is unchanged a
    // moving pointer (the gloves follow it all round) needs no walk over every area's transforms.
    // Areas that move are seen anew within kRecheckFrames; a press or a release always asks in full.
    GameObject* RaycastSeen(const Vector2& screenPixels) const;
    struct SeenArea {
        const UIBoxCollider* area;
        Rect box;
        int depth;
    };
    std::vector<SeenArea> seen_;

    struct Press {
        int fingerId = -1;
        Handle<GameObject> target;
    };
    // The last mouse raycast and what it was made against: repeated only when the pointer, a button,
    // the set of click areas or the screen changed, and every few frames for areas that move or a
    // button switched off under a pointer at rest.
    static constexpr int kRecheckFrames = 10;
    bool UiUnchanged();
    Handle<GameObject> lastHit_;
    Vector2 lastPointer_{-1e9f, -1e9f};
    uint64_t lastAreas_ = 0, lastComponents_ = 0;
    uint64_t hashedList_ = ~0ull, listHash_ = 0;  // the live list's version when last hashed
    int lastWidth_ = 0, lastHeight_ = 0;
    int framesSinceRaycast_ = kRecheckFrames;  // the first pointer test is a full one
    Handle<GameObject> mousePress_;
    std::array<Press, 16> touchPress_{};
    // Each finger's last raycast, kept on the same terms as the mouse's.
    struct FingerHit {
        int fingerId = -1;
        Vector2 at{0.0f};
        Handle<GameObject> hit;
        bool seen = false;  // down this frame
    };
    std::array<FingerHit, 16> fingerHits_{};
    int framesSinceTouchRaycast_ = 0;
};

}  // namespace sh
