#include "platform/ui/UIRoot.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Statics.h"

namespace sh {

float UIRoot::pixelSizeAdjustment() const {
    return static_cast<float>(activeHeight()) / static_cast<float>(std::max(1, Screen::height));
}

Vector2 UIRoot::ScreenToUI(const Vector2& pixels) const {
    const Vector2 half(Screen::width * 0.5f, Screen::height * 0.5f);
    return (pixels - half) * pixelSizeAdjustment();
}

Vector2 UIRoot::UIToScreen(const Vector2& ui) const {
    const Vector2 half(Screen::width * 0.5f, Screen::height * 0.5f);
    return ui / pixelSizeAdjustment() + half;
}

Vector2 UIRoot::WorldToScreen(const Vector3& world) const {
    const Vector3 local = transform().InverseTransformPoint(world);
    return UIToScreen({local.x, local.y});
}

void UIRoot::Awake() {
    if (manualHeight <= 0) manualHeight = 720;
    transform().localScale = Vector3(worldScale());
}

void UIRoot::Update() {
    transform().localScale = Vector3(worldScale());
}

void UIRoot::OnEnable() {
    if (std::find(list_.begin(), list_.end(), this) == list_.end()) list_.push_back(this);
}

void UIRoot::OnDisable() {
    Unlist();
}

UIRoot::~UIRoot() {
    Unlist();
}

void UIRoot::Unlist() {
    list_.erase(std::remove(list_.begin(), list_.end(), this), list_.end());
}

UIRoot* UIRoot::For(const GameObject& object) {
    if (UIRoot* r = object.GetComponentInParent<UIRoot>(); r && r->isActiveAndEnabled()) return r;
    return list_.empty() ? nullptr : list_.front();
}

void UIRoot::ResetState() {
    list_.clear();
}

SH_REGISTER_STATICS(&UIRoot::ResetState);

}  // namespace sh
