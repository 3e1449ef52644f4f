#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sh {

class GameObject;
class UIButton;

// A button that stands on a lip over its shadow and sinks into it while pressed: the lip and the
// shadow rise under the face, so the button itself (and its flight in and out) never moves.
class ButtonPress : public Component {
  public:
    Handle<UIButton> button;
    Handle<GameObject> lip, shadow;
    float lipDrop = 6.0f;  // UI units under the face at rest
    float shadowDrop = 11.0f;
    float pressedLipDrop = 2.0f;
    float pressedShadowDrop = 4.0f;

    void Update() override;

    bool pressedLook() const { return pressed_; }

  private:
    bool pressed_ = false;
    bool placed_ = false;
};

}  // namespace sh
