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
    Vector2 pivotOffset() const;
    // The rectangle in the object's own space (UI units, y up).
    Rect localRect() const;
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    void WorldCorners(Vector3 out[4]) const;

    static const std::vector<UIWidget*>& all() { return all_; }

  private:
    static inline std::vector<UIWidget*> all_;
};

}  // namespace sh
