#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/render/Rect.h"

namespace sh {

// The top of the UI. `activeHeight` UI units span the screen's height: the object is scaled so that
// they make 2 world units, and the UI is seen by an orthographic camera of size 1 centred on the
// root. So a shift of 2.1 world units carries an element off the screen.
// The height is `manualHeight`, unless the screen is so narrow (a phone held upright) that fewer
// than `minimumWidth` units would span its width: then the UI grows taller so that the narrow side
// still holds `minimumWidth` units, as a phone layout fits the narrower side. Whenever the screen
// changes size the root is laid out again: UIAnchors move to their edges, UILayoutListeners hear.
class UIRoot : public Component {
  public:
    int manualHeight = 720;
    int minimumWidth = 720;

    int activeHeight() const { return activeHeight_; }
    float activeWidth() const;
    // The screen's area in the root's space (UI units, origin at the centre).
    Rect visibleRect() const;
    float worldScale() const { return 2.0f / static_cast<float>(activeHeight_); }
    // Fits the root to the screen now and re-places the UI under it (also done every frame when
    // the screen's size has changed since the last time).
    void Relayout();
    // UI units per screen pixel.
    float pixelSizeAdjustment() const;

    // Screen pixels (origin bottom left) to the root's own space and back.
    Vector2 ScreenToUI(const Vector2& pixels) const;
    Vector2 UIToScreen(const Vector2& ui) const;
    Vector2 WorldToScreen(const Vector3& world) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    ~UIRoot() override;

    // The root of the object's UI, or the first enabled root when it is under none.
    static UIRoot* For(const GameObject& object);
    static const std::vector<UIRoot*>& list() { return list_; }
    static void ResetState();

  private:
    void Fit();
    int HeightFor(int width, int height) const;
    void Unlist();
    int activeHeight_ = 720;
    int laidWidth_ = 0, laidHeight_ = 0;
    static inline std::vector<UIRoot*> list_;
};

}  // namespace sh
