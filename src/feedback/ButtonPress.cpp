#include "feedback/ButtonPress.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/UIButton.h"

namespace sh {

void ButtonPress::Update() {
    if (!button) return;
    const bool down = button->state() == UIButton::State::Pressed;
    if (down == pressed_ && placed_) return;
    placed_ = true;
    pressed_ = down;
    auto drop = [](const Handle<GameObject>& go, float y) {
        if (!go) return;
        Vector3 p = go->transform().localPosition;
        p.y = -y;
        go->transform().localPosition = p;
    };
    drop(lip, down ? pressedLipDrop : lipDrop);
    drop(shadow, down ? pressedShadowDrop : shadowDrop);
}

}  // namespace sh
