#include "menus/UIElementControl.h"

#include "platform/engine/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UIBoxCollider.h"

namespace sh {
namespace {

void SetActiveRecursively(GameObject& go, bool on) {
    go.SetActive(on);
    for (Transform* child : go.transform().children()) SetActiveRecursively(child->gameObject(), on);
}

}  // namespace

Vector3 UIElementControl::DirectionVector(UIMoveDirection d) {
    switch (d) {
        case UIMoveDirection::Down:
            return {0.0f, -1.0f, 0.0f};
        case UIMoveDirection::Up:
            return {0.0f, 1.0f, 0.0f};
        case UIMoveDirection::Left:
            return {-1.0f, 0.0f, 0.0f};
        case UIMoveDirection::Right:
            return {1.0f, 0.0f, 0.0f};
    }
    return {0.0f, 0.0f, 0.0f};
}

void UIElementControl::Awake() {
    awake_ = true;
    shownLocal_ = transform().localPosition();
    originalPos_ = transform().position();
    if (moveStyle == UIMoveStyle::OnOff) return;
    targetPos_ = originalPos_ + kHideDistance * DirectionVector(direction);
    transform().SetPosition(targetPos_);  // every flying element starts out of view
}

void UIElementControl::Show() {
    if (moveStyle == UIMoveStyle::FlyInOut) {
        TweenParams p;
        p.time = showTime;
        p.delay = showDelayTime;
        p.ease = Ease::OutQuartic;
        p.realTime = true;
        p.timeScale = 1.0f;
        Tween::MoveTo(gameObject(), originalPos_, p);
    } else {
        SetTreeActive(true);
    }
    SetClickable(true);
    showed_ = true;
}

void UIElementControl::Hide() {
    if (moveStyle == UIMoveStyle::FlyInOut) {
        TweenParams p;
        p.time = showTime;
        p.delay = hideDelayTime;
        p.ease = Ease::InQuadratic;
        p.realTime = true;
        p.timeScale = 1.0f;
        Tween::MoveTo(gameObject(), targetPos_, p);
    } else if (!gameObject().isDestroying()) {
        SetTreeActive(false);
    }
    SetClickable(false);
    showed_ = false;
}

void UIElementControl::MoveShownPlace(const Vector3& localPosition) {
    shownLocal_ = localPosition;
    if (awake_) OnLayoutChanged();  // before Awake, Awake takes the place as it finds it
}

void UIElementControl::OnLayoutChanged() {
    if (!awake_ || gameObject().isDestroying()) return;
    const Transform* parent = transform().parent();
    originalPos_ = parent ? parent->TransformPoint(shownLocal_) : shownLocal_;
    if (moveStyle == UIMoveStyle::OnOff) {
        transform().SetLocalPosition(shownLocal_);
        return;
    }
    targetPos_ = originalPos_ + kHideDistance * DirectionVector(direction);
    // A flight under way would end on the old place: land at once where the new layout wants it.
    Tween::Stop(gameObject());
    transform().SetPosition(showed_ ? originalPos_ : targetPos_);
}

void UIElementControl::Deactive() {
    SetTreeActive(false);
}

// A leaving element takes no clicks: a second tap on a button while it flies out must not act twice.
void UIElementControl::SetClickable(bool on) {
    if (gameObject().isDestroying()) return;
    for (UIBoxCollider* area : gameObject().GetComponentsInChildren<UIBoxCollider>(true))
        area->SetEnabled(on);
}

void UIElementControl::SetTreeActive(bool on) {
    SetActiveRecursively(gameObject(), on);
}

}  // namespace sh
