#pragma once
// The Store scene's own moving parts: the scrolling item grid, the layout for wide and tall
// screens, the turning preview and the camera that frames it.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/render/Rect.h"

namespace sh {

class Camera;
class UILabel;

// A grid of the item lists under `content`: every active section (a panel whose child named
// "Header" is its caption and whose other children are entries) is laid out in rows that fit the
// view's width. The mouse wheel, a drag of the mouse or a finger scroll it; entries outside the view
// fade out and take no clicks. All sizes in the UI root's units; the object sits at the root's origin.
class StoreScrollView : public Component {
  public:
    Rect view{0.0f, 0.0f, 600.0f, 400.0f};
    Vector2 cell{130.0f, 160.0f};
    float headerHeight = 46.0f;
    float wheelStep = 90.0f;
    float topMargin = 12.0f;  // room between the view's top and what stands above it
    Handle<GameObject> content;
    std::vector<Handle<GameObject>> sections;

    float offset() const { return offset_; }
    float maxOffset() const { return std::max(0.0f, contentHeight_ - view.height); }
    int columns() const;
    void ScrollTo(float offset);

    void Update() override;
    void LateUpdate() override;

  private:
    void Layout();
    bool Inside(const Vector2& ui) const;
    void Drag(const Vector2& ui, bool began, bool held);

    float offset_ = 0.0f;
    float contentHeight_ = 0.0f;
    bool pressing_ = false;
    bool dragging_ = false;
    float pressY_ = 0.0f;
    float lastY_ = 0.0f;
    int finger_ = -1;
};

// Places the store's groups for the screen's shape: preview left and lists right on a wide
// screen, preview on top and lists below on a tall one. Re-laid out whenever the shape changes.
class StoreLayout : public Component {
  public:
    Handle<GameObject> back, balance, title, description, buyRow, tabs;
    Handle<StoreScrollView> scroll;
    Handle<Camera> previewCamera;

    void Start() override;
    void Update() override;
    bool portrait() const { return portrait_; }

  private:
    void Apply();
    int shownW_ = 0, shownH_ = 0;
    bool portrait_ = false;
};

// Tints a list entry: gold while its item is equipped, lighter while it is selected; the owned tag
// of the item in use says "Equipped" instead.
class EquippedMark : public Component {
  public:
    void OnEnable() override;
    void LateUpdate() override;

  private:
    Handle<UILabel> tag_;
    std::string owned_, equipped_;  // in the language below
    int language_ = -1;
};

// Turns the preview slowly so its shape reads; an effect circles the ball, since a trail needs to move.
class PreviewTurntable : public Component {
  public:
    float degreesPerSecond = 40.0f;
    float effectRadius = 0.17f;
    float effectTurnsPerSecond = 0.6f;
    void Update() override;

  private:
    float angle_ = 0.0f;
    float effectAngle_ = 0.0f;
};

// Moves the preview camera in and out for what is shown: a ball close, gloves a little further, a kicker
// whole.
// The podium under the preview (`stand`) is sized and placed for the same item, so that all of it
// stays inside the view.
class StoreCameraRig : public Component {
  public:
    Handle<GameObject> stand;
    // The glow on the back wall, `spotlightRadius` wide when unscaled: narrowed to a view narrower
    // than it, so that it has faded out before the view's sides.
    Handle<GameObject> spotlight;
    float spotlightRadius = 1.25f;

    void Start() override;
    void Update() override;
    static Vector3 TargetPosition();
    // The podium's scale and the height of its top for what is shown.
    static Vector2 TargetStand();

  private:
    void PlaceStand(float k);
    void FitSpotlight();
};

}  // namespace sh
