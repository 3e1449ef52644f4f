#include "platform/ui/UIBoxCollider.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Statics.h"
#include "platform/ui/UIWidget.h"

namespace sh {

UIBoxCollider::UIBoxCollider() : order_(nextOrder_++) {}

UIBoxCollider::~UIBoxCollider() {
    Unlist();
}

Rect UIBoxCollider::localRect() const {
    if (size.x > 0.0f && size.y > 0.0f) {
        return {center.x - size.x * 0.5f, center.y - size.y * 0.5f, size.x, size.y};
    }
    if (const UIWidget* w = GetComponent<UIWidget>()) {
        Rect r = w->localRect();
        r.x += center.x;
        r.y += center.y;
        return r;
    }
    return {center.x, center.y, 0.0f, 0.0f};
}

int UIBoxCollider::depth() const {
    const UIWidget* w = GetComponent<UIWidget>();
    return w ? w->depth : 0;
}

void UIBoxCollider::OnEnable() {
    if (std::find(live_.begin(), live_.end(), this) == live_.end()) live_.push_back(this);
}

void UIBoxCollider::OnDisable() {
    Unlist();
}

void UIBoxCollider::Unlist() {
    live_.erase(std::remove(live_.begin(), live_.end(), this), live_.end());
}

void UIBoxCollider::ResetState() {
    live_.clear();
    nextOrder_ = 0;
}

SH_REGISTER_STATICS(&UIBoxCollider::ResetState);

}  // namespace sh
