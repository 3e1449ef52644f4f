#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/render/Rect.h"

namespace sh {

enum class UIPivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// Something drawn by the UI: a rectangle of `width` x `height` UI units around its object's
// position, placed by `pivot`. Higher depth draws on top. Every widget alive is listed for the drawer.
class UIWidget : public Component {
  public:
    UIWidget();
    ~UIWidget() override;

    int depth = 0;
    Color color{1.0f};  // alpha in color.a
    float width = 100.0f;
    float height = 100.0f;
    UIPivot pivot = UIPivot::Center;

    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }
    // Own alpha times the alpha of every UIPanel on this object and above it.
    float finalAlpha() const;
    // Drawn at all: enabled on an active object and not fully transparent.
    bool isVisible() const;

    // Fraction of the size from the bottom-left corner to the pivot: (0,0) bottom-left, (1,1) top-right.
    Vector2 pivotOffset() const {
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
    // The rectangle in the object's own space (UI units, y up). In line: pointer tests ask it of
    // every click area.
    Rect localRect() const {
        const Vector2 p = pivotOffset();
        return {-p.x * width, -p.y * height, width, height};
    }
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    void WorldCorners(Vector3 out[4]) const;

    static const std::vector<UIWidget*>& all() { return all_; }

  private:
    static inline std::vector<UIWidget*> all_;
};

}  // namespace sh
