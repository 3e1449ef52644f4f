#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace sh {

class Collider;

// Moves the gloves to the finger's point in the goal mouth every physics step.
class GlovesMove : public Component {
  public:
    Vector3 offset{0.0f};

    void Start() override;
    void FixedUpdate() override;

    // Solid (deflects balls) or a pass-through trigger.
    void CanBlock(bool can);

  private:
    Handle<Collider> collider_;
};

}  // namespace sh
