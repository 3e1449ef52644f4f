/*
 * Fits the UI to the screen and converts between screen pixels and UI units. Fit chooses the
 * active height and scales the object by it; Relayout then lets the anchors and the listeners
 * follow, and Update triggers that when the screen differs from the size last fitted. Enabled
 * roots are kept in a shared list in the order they were enabled, which For uses as its fallback.
 */
#include "platform/ui/UIRoot.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Statics.h"
#include "platform/ui/UIAnchor.h"
#include "platform/ui/UILayoutListener.h"

namespace sh {

float UIRoot::pixelSizeAdjustment() const {
    return static_cast<float>(activeHeight()) / static_cast<float>(std::max(1, Screen::height));
}

// With 720 active units on a 1280x720 screen, pixel (640, 360) becomes (0, 0) and (1280, 720)
// becomes (640, 360).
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

// With both settings at 720, a 1080x1920 screen needs 720 * 1920 / 1080 = 1280 units of height,
// while 1280x720 needs only 405 and keeps 720. Rounding up keeps the width from falling short of
// the minimum.
int UIRoot::HeightFor(int width, int height) const {
    const int manual = manualHeight > 0 ? manualHeight : 720;
    const float narrow = static_cast<float>(std::max(0, minimumWidth)) *
                         static_cast<float>(std::max(1, height)) / static_cast<float>(std::max(1, width));
    return std::max(manual, static_cast<int>(std::ceil(narrow)));
}

float UIRoot::activeWidth() const {
    return static_cast<float>(activeHeight_) * static_cast<float>(std::max(1, Screen::width)) /
           static_cast<float>(std::max(1, Screen::height));
}

// From the screen as it is now, so anchors placed while a scene is built see the right size.
Rect UIRoot::visibleRect() const {
    const float h = static_cast<float>(HeightFor(Screen::width, Screen::height));
    const float w =
        h * static_cast<float>(std::max(1, Screen::width)) / static_cast<float>(std::max(1, Screen::height));
    return {-0.5f * w, -0.5f * h, w, h};
}

void UIRoot::Fit() {
    if (manualHeight <= 0) manualHeight = 720;
    laidWidth_ = Screen::width;
    laidHeight_ = Screen::height;
    activeHeight_ = HeightFor(Screen::width, Screen::height);
    // worldScale() reads activeHeight_, so the height must be set first.
    transform().SetLocalScale(Vector3(worldScale()));
}

void UIRoot::Relayout() {
    Fit();
    // Anchors first, so the listeners recompute from the places they were given.
    for (UIAnchor* a : gameObject().GetComponentsInChildren<UIAnchor>(true)) a->Apply();
    for (UILayoutListener* l : gameObject().GetComponentsInChildren<UILayoutListener>(true))
        l->OnLayoutChanged();
}

void UIRoot::Awake() {
    Fit();
}

void UIRoot::Update() {
    if (Screen::width != laidWidth_ || Screen::height != laidHeight_) Relayout();
}

void UIRoot::OnEnable() {
    if (std::find(list_.begin(), list_.end(), this) == list_.end()) list_.push_back(this);
}

void UIRoot::OnDisable() {
    Unlist();
}

// The list holds raw pointers, so a root must leave it before it dies.
UIRoot::~UIRoot() {
    Unlist();
}

void UIRoot::Unlist() {
    list_.erase(std::remove(list_.begin(), list_.end(), this), list_.end());
}

// A disabled root above the object is passed over too, in favour of the first one listed; with
// none listed the result is null.
UIRoot* UIRoot::For(const GameObject& object) {
    if (UIRoot* r = object.GetComponentInParent<UIRoot>(); r && r->isActiveAndEnabled()) return r;
    return list_.empty() ? nullptr : list_.front();
}

void UIRoot::ResetState() {
    list_.clear();
}

SH_REGISTER_STATICS(&UIRoot::ResetState);

}  // namespace sh
