/*
 * Turns a fraction of the root's visible area plus an offset into a world point, then into the
 * parent's space, and hands the result to the object and its layout listeners.
 */
#include "platform/ui/UIAnchor.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/ui/UILayoutListener.h"
#include "platform/ui/UIRoot.h"

namespace sh {

void UIAnchor::Awake() {
    Apply();
}

Vector2 UIAnchor::RootPoint(const UIRoot& root) const {
    const Rect area = root.visibleRect();
    const bool upright = portrait && Screen::height > Screen::width;
    const Vector2 a = upright ? portraitAnchor : anchor, o = upright ? portraitOffset : offset;
    // With area.x -800, width 1600, anchor 0 and offset 130, x is -670.
    return {area.x + a.x * area.width + o.x, area.y + a.y * area.height + o.y};
}

void UIAnchor::Apply() {
    const UIRoot* root = gameObject().GetComponentInParent<UIRoot>();
    // The root's own object is not placed against itself.
    if (!root || root == GetComponent<UIRoot>()) return;
    const Vector2 p = RootPoint(*root);
    const Vector3 world = root->transform().TransformPoint({p.x, p.y, 0.0f});
    const Transform* parent = transform().parent();
    Vector3 local = parent ? parent->InverseTransformPoint(world) : world;
    // Only x and y follow the screen; the object keeps its depth.
    local.z = transform().localPosition().z;
    transform().SetLocalPosition(local);
    for (const auto& c : gameObject().components()) {
        if (auto* listener = dynamic_cast<UILayoutListener*>(c.get())) listener->MoveShownPlace(local);
    }
}

}  // namespace sh
