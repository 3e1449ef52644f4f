#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace sh {

// Pushes the Rigidbody on the same object every physics step, as AddForce(force) would.
class ConstantForce : public Component {
  public:
    Vector3 force{0.0f};   // world space
    Vector3 torque{0.0f};  // world space

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace sh
