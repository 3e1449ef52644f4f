#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/UILayoutListener.h"

namespace sh {

enum class UIMoveStyle { FlyInOut = 0, OnOff = 1 };
enum class UIMoveDirection { Down = 0, Up = 1, Left = 2, Right = 3 };

// One element of a menu panel: it slides out beyond an edge of the screen and back, or is simply
// switched on and off. Movement runs on real time so menus still move while the game is paused.
// When the screen changes size its shown and hidden places follow the new layout.
class UIElementControl : public Component, public UILayoutListener {
  public:
    // How far a hidden element sits from its shown place: more than the UI's half height.
    static constexpr float kHideDistance = 2.1f;

    UIMoveStyle moveStyle = UIMoveStyle::FlyInOut;
    float showTime = 0.5f;
    float showDelayTime = 0.0f;
    float hideDelayTime = 0.0f;
    UIMoveDirection direction = UIMoveDirection::Down;

    bool Showed() const { return showed_; }
    const Vector3& originalPos() const { return originalPos_; }
    const Vector3& targetPos() const { return targetPos_; }

    void Awake() override;

    void Show();
    void Hide();
    // Switches the element and its children off (for animations to call).
    void Deactive();

    static Vector3 DirectionVector(UIMoveDirection d);

    void MoveShownPlace(const Vector3& localPosition) override;
    void OnLayoutChanged() override;

  private:
    void SetTreeActive(bool on);
    void SetClickable(bool on);
    Vector3 originalPos_{0.0f};
    Vector3 targetPos_{0.0f};
    Vector3 shownLocal_{0.0f};  // the shown place in the parent's space, which a resize keeps
    bool awake_ = false;
    bool showed_ = false;
};

}  // namespace sh
