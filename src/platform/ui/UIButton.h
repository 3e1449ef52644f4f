#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace sh {

class UIWidget;

// Marks a clickable control and tints its widget by state. A button that is not enabled takes no
// clicks: the UI camera looks through it.
class UIButton : public Component {
  public:
    enum class State { Normal, Hover, Pressed, Disabled };

    bool isEnabled = true;
    Color hover{0.88f, 0.88f, 0.88f, 1.0f};
    Color pressed{0.72f, 0.72f, 0.72f, 1.0f};
    Color disabledColor{0.5f, 0.5f, 0.5f, 1.0f};
    Color defaultColor{1.0f};      // taken from the target when the button wakes
    Handle<UIWidget> tweenTarget;  // the widget tinted; the one on this object when unset

    State state() const { return state_; }

    void Awake() override;
    void Update() override;

  private:
    UIWidget* Target() const;
    State state_ = State::Normal;
};

}  // namespace sh
