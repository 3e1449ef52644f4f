#include "feedback/ButtonPress.h"

#include "feedback/FollowList.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Statics.h"
#include "platform/ui/UICamera.h"

namespace sh {
namespace {

// A button only turns Pressed under the UI camera's press, so with no press now nor at the last
// turn, no lip shown down and no press just switched on, there is nothing to follow.
struct Watch {
    bool pressedBefore = false;  // the UI camera held a press at the last turn
    bool anyDown = false;        // some lip may be shown down
    bool newcomer = true;        // a press joined since the last turn
};
Watch watch_;

}  // namespace

void ButtonPress::OnEnable() {
    lists_ = &FollowLists::Current();
    lists_->Join(this);
    watch_.newcomer = true;  // its button may have turned while it was off
}

void ButtonPress::OnDisable() {
    if (lists_) lists_->Leave(this);
    lists_ = nullptr;
}

void ButtonPress::FollowEvery(void* const* presses, size_t count) {
    const bool pressedNow = UICamera::pressedObject.get() != nullptr;
    // A button whose update runs before the UI camera's sees last frame's press.
    const bool pressing = pressedNow || watch_.pressedBefore;
    watch_.pressedBefore = pressedNow;
    if (!pressing && !watch_.anyDown && !watch_.newcomer) return;
    bool anyDown = false;
    for (size_t i = 0; i < count; ++i) {
        auto* p = static_cast<ButtonPress*>(presses[i]);
        p->Follow();
        anyDown |= p->shown_ == 1;
    }
    watch_.anyDown = anyDown;
    watch_.newcomer = false;
}

void ButtonPress::ResetStatics() {
    watch_ = Watch{};
}

SH_REGISTER_STATICS(&ButtonPress::ResetStatics);

void ButtonPress::Place(bool down) {
    shown_ = down ? 1 : 0;
    if (down) watch_.anyDown = true;
    auto drop = [](const Handle<GameObject>& go, float y) {
        if (!go) return;
        Vector3 p = go->transform().localPosition();
        p.y = -y;
        go->transform().SetLocalPosition(p);
    };
    drop(lip, down ? pressedLipDrop : lipDrop);
    drop(shadow, down ? pressedShadowDrop : shadowDrop);
}

}  // namespace sh
