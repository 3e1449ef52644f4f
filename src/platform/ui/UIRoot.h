#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace sh {

// The top of the UI. Whatever the screen, `manualHeight` UI units span its height: the object is
// scaled so that they make 2 world units, and the UI is seen by an orthographic camera of size 1
// centred on the root. So a shift of 2.1 world units carries an element off the screen.
class UIRoot : public Component {
  public:
    int manualHeight = 720;

    int activeHeight() const { return manualHeight; }
    float worldScale() const { return 2.0f / static_cast<float>(manualHeight); }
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
    void Unlist();
    static inline std::vector<UIRoot*> list_;
};

}  // namespace sh
