#include "platform/ui/UIButton.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/UICamera.h"
#include "platform/ui/UIWidget.h"

namespace sh {

UIWidget* UIButton::Target() const {
    if (UIWidget* w = tweenTarget.get()) return w;
    return GetComponent<UIWidget>();
}

void UIButton::Awake() {
    if (UIWidget* w = Target()) defaultColor = w->color;
}

void UIButton::Update() {
    // Every button asks every frame, and the pointer is over one at most: the pressed object is
    // looked at only under the pointer.
    State next = State::Normal;
    const GameObject* self = &gameObject();
    if (!isEnabled)
        next = State::Disabled;
    else if (UICamera::hoveredObject.get() == self)
        next = UICamera::pressedObject.get() == self ? State::Pressed : State::Hover;
    if (next == state_) return;
    state_ = next;
    // Only on a change, so colours set by others stay; the alpha belongs to fades.
    const Color c = next == State::Normal    ? defaultColor
                    : next == State::Hover   ? hover
                    : next == State::Pressed ? pressed
                                             : disabledColor;
    if (UIWidget* w = Target()) w->color = Color(c.r, c.g, c.b, w->color.a);
}

}  // namespace sh
