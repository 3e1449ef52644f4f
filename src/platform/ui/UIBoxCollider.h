#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"
#include "platform/render/Rect.h"

namespace sh {

class UIWidget;

// The click area of a control, in its object's UI units. With `size` left at zero it covers the
// widget on the same object.
class UIBoxCollider : public Component {
  public:
    UIBoxCollider();
    ~UIBoxCollider() override;

    Vector2 center{0.0f};
    Vector2 size{0.0f};

    Rect localRect() const;
    // The area as a box in the space of `root` (another transform, usually the UI root's).
    Rect RootRect(const Transform& root) const { return RootRect(root, root.worldVersion()); }
    // The same, given the root's worldVersion() (a pointer test asks it once for every area).
    Rect RootRect(const Transform& root, uint64_t rootVersion) const;
    // The depth of the widget on the same object (0 without one): the higher one is on top.
    int depth() const;
    // Creation order, to break depth ties in favour of the later area.
    uint64_t order() const { return order_; }

    void OnEnable() override;
    void OnDisable() override;

    // Enabled areas on active objects.
    static const std::vector<UIBoxCollider*>& live() { return live_; }
    // Changes whenever live() does.
    static uint64_t liveVersion() { return liveVersion_; }
    static void ResetState();

  private:
    void Unlist();
    uint64_t order_;
    // Pointer tests ask every frame; the box only changes when the area, its size or the root does.
    mutable Rect cachedLocal_;
    mutable Rect cachedRoot_;
    mutable uint64_t cachedAreaVersion_ = 0;
    mutable uint64_t cachedRootVersion_ = 0;
    // The widget on the same object, looked up again when any component list changes.
    const UIWidget* Widget() const;
    mutable const UIWidget* widget_ = nullptr;
    mutable uint64_t widgetComponents_ = 0;
    static inline std::vector<UIBoxCollider*> live_;
    static inline uint64_t liveVersion_ = 0;
    static inline uint64_t nextOrder_ = 0;
};

}  // namespace sh
