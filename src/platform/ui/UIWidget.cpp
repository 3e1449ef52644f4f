/*
 * Lists widgets in a shared vector from construction to destruction, and works out their effective
 * alpha, visibility and world corners. The list holds raw pointers, which stay valid because the
 * destructor removes them.
 */
#include "platform/ui/UIWidget.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/ui/UIPanel.h"

namespace sh {

UIWidget::UIWidget() {
    all_.push_back(this);
}

UIWidget::~UIWidget() {
    all_.erase(std::remove(all_.begin(), all_.end(), this), all_.end());
}

float UIWidget::finalAlpha() const {
    float a = color.a;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        // Panels multiply on the way up: a widget at 0.5 under two panels at 0.5 each ends at
        // 0.125.
        if (const UIPanel* p = t->gameObject().GetComponent<UIPanel>()) a *= p->alpha;
    }
    return a;
}

bool UIWidget::isVisible() const {
    return isActiveAndEnabled() && finalAlpha() > 0.001f;
}

void UIWidget::WorldCorners(Vector3 out[4]) const {
    const Rect r = localRect();
    const Transform& t = transform();
    out[0] = t.TransformPoint({r.x, r.y, 0.0f});
    out[1] = t.TransformPoint({r.x, r.yMax(), 0.0f});
    out[2] = t.TransformPoint({r.xMax(), r.yMax(), 0.0f});
    out[3] = t.TransformPoint({r.xMax(), r.y, 0.0f});
}

}  // namespace sh
