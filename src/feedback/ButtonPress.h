#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/UIButton.h"

namespace sh {

class FollowLists;
class GameObject;

// A button that stands on a lip over its shadow and sinks into it while pressed: the lip and the
// shadow rise under the face, so the button itself (and its flight in and out) never moves. It
// follows its button once a frame after the updates, from one list shared by every button, so the
// menus hidden during a round do not each take a turn of the frame.
class ButtonPress : public Component {
  public:
    Handle<UIButton> button;
    Handle<GameObject> lip, shadow;
    float lipDrop = 6.0f;  // UI units under the face at rest
    float shadowDrop = 11.0f;
    float pressedLipDrop = 2.0f;
    float pressedShadowDrop = 4.0f;

    void OnEnable() override;
    void OnDisable() override;
    // Puts the lip and the shadow where the button's state asks; nothing moves while that holds.
    void Follow() {
        const UIButton* b = button.get();
        if (!b) return;
        const int8_t down = b->state() == UIButton::State::Pressed ? 1 : 0;
        if (down != shown_) Place(down == 1);
    }

    bool pressedLook() const { return shown_ == 1; }

    // The frame's turn of every live press (see FollowLists).
    static void FollowEvery(void* const* presses, size_t count);
    static void ResetStatics();

  private:
    void Place(bool down);
    int8_t shown_ = -1;  // pressed (1) or not (0) as placed; -1 before the first placing
    FollowLists* lists_ = nullptr;
};

}  // namespace sh
