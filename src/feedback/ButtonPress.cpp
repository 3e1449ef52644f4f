#include "feedback/ButtonPress.h"

#include "feedback/FollowList.h"
#include "platform/engine/GameObject.h"

namespace sh {

void ButtonPress::OnEnable() {
    lists_ = &FollowLists::Current();
    lists_->Join(this);
}

void ButtonPress::OnDisable() {
    if (lists_) lists_->Leave(this);
    lists_ = nullptr;
}

void ButtonPress::Place(bool down) {
    shown_ = down ? 1 : 0;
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
