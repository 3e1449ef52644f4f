#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace sh {

// Follows a target after each frame's updates, on the ground plane unless lockY is off.
class ConstrainSimple : public Component {
  public:
    Handle<GameObject> target;
    bool lockY = true;

    void Awake() override;
    void LateUpdate() override;

  private:
    Vector3 lastTargetPosition_{0.0f};
};

}  // namespace sh
