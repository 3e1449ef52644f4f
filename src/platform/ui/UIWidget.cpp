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
        if (const UIPanel* p = t->gameObject().GetComponent<UIPanel>()) a *= p->alpha;
    }
    return a;
}

bool UIWidget::isVisible() const {
    return isActiveAndEnabled() && finalAlpha() > 0.001f;
}

Vector2 UIWidget::pivotOffset() const {
    switch (pivot) {
        case UIPivot::TopLeft:
            return {0.0f, 1.0f};
        case UIPivot::Top:
            return {0.5f, 1.0f};
        case UIPivot::TopRight:
            return {1.0f, 1.0f};
        case UIPivot::Left:
            return {0.0f, 0.5f};
        case UIPivot::Center:
            return {0.5f, 0.5f};
        case UIPivot::Right:
            return {1.0f, 0.5f};
        case UIPivot::BottomLeft:
            return {0.0f, 0.0f};
        case UIPivot::Bottom:
            return {0.5f, 0.0f};
        case UIPivot::BottomRight:
            return {1.0f, 0.0f};
    }
    return {0.5f, 0.5f};
}

Rect UIWidget::localRect() const {
    const Vector2 p = pivotOffset();
    return {-p.x * width, -p.y * height, width, height};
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
