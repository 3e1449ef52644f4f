/*
 * Keeps the list of enabled click areas and works out each one's box in another transform's space.
 * Enabling lists an area, while disabling or destroying it takes it off, and each real change of
 * the list raises a version that callers can compare. The box and the widget look-up are cached
 * and redone only when the versions they were made from differ.
 */
#include "platform/ui/UIBoxCollider.h"

#include <algorithm>
#include <cstring>

#include "platform/engine/GameObject.h"
#include "platform/engine/Statics.h"
#include "platform/ui/UIWidget.h"

namespace sh {

UIBoxCollider::UIBoxCollider() : order_(nextOrder_++) {}

// The list holds raw pointers, so an area must leave it before its memory goes.
UIBoxCollider::~UIBoxCollider() {
    Unlist();
}

const UIWidget* UIBoxCollider::Widget() const {
    const uint64_t components = GameObject::componentsGeneration();
    if (components != widgetComponents_) {
        widget_ = GetComponent<UIWidget>();
        widgetComponents_ = components;
    }
    return widget_;
}

Rect UIBoxCollider::localRect() const {
    // Both sides must be positive for `size` to count: center (10, 0) and size (100, 40) span x
    // -40 to 60 and y -20 to 20. Otherwise `center` shifts the widget's rectangle.
    if (size.x > 0.0f && size.y > 0.0f) {
        return {center.x - size.x * 0.5f, center.y - size.y * 0.5f, size.x, size.y};
    }
    if (const UIWidget* w = Widget()) {
        Rect r = w->localRect();
        r.x += center.x;
        r.y += center.y;
        return r;
    }
    return {center.x, center.y, 0.0f, 0.0f};
}

Rect UIBoxCollider::RootRect(const Transform& root, uint64_t rootVersion) const {
    const Rect r = localRect();
    const uint64_t areaVersion = transform().worldVersion();
    // `center`, `size` and the widget can change without touching a transform version, so the
    // local rectangle is compared as well.
    if (areaVersion == cachedAreaVersion_ && rootVersion == cachedRootVersion_ &&
        std::memcmp(&r, &cachedLocal_, sizeof(Rect)) == 0) {
        return cachedRoot_;
    }
    const glm::mat4 toWorld = transform().localToWorldMatrix();
    const glm::mat4 toRoot = root.worldToLocalMatrix();
    const Vector3 corners[4] = {
        {r.x, r.y, 0.0f}, {r.x, r.yMax(), 0.0f}, {r.xMax(), r.y, 0.0f}, {r.xMax(), r.yMax(), 0.0f}};
    // Starts inside out so that the first corner sets all four bounds. A rotated area yields the
    // upright box around its corners, which is larger than the area itself.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vector3& c : corners) {
        const Vector3 world(toWorld * Vector4(c, 1.0f));
        const Vector3 p(toRoot * Vector4(world, 1.0f));
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    cachedLocal_ = r;
    cachedRoot_ = {x0, y0, x1 - x0, y1 - y0};
    cachedAreaVersion_ = areaVersion;
    cachedRootVersion_ = rootVersion;
    return cachedRoot_;
}

int UIBoxCollider::depth() const {
    const UIWidget* w = Widget();
    return w ? w->depth : 0;
}

void UIBoxCollider::OnEnable() {
    if (std::find(live_.begin(), live_.end(), this) == live_.end()) {
        live_.push_back(this);
        ++liveVersion_;
    }
}

void UIBoxCollider::OnDisable() {
    Unlist();
}

void UIBoxCollider::Unlist() {
    auto gone = std::remove(live_.begin(), live_.end(), this);
    // An area that was not listed leaves the version alone, so disabling and then destroying it
    // counts once.
    if (gone == live_.end()) return;
    live_.erase(gone, live_.end());
    ++liveVersion_;
}

void UIBoxCollider::ResetState() {
    live_.clear();
    ++liveVersion_;
    nextOrder_ = 0;
}

SH_REGISTER_STATICS(&UIBoxCollider::ResetState);

}  // namespace sh
