#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace sh {

// Tilts the gloves toward the side they are on, every physics step.
class GlovesRotate : public Component {
  public:
    void FixedUpdate() override;

  private:
    // The angles of the last step and the rotation they gave: a step that asks for the same angles
    // (the gloves did not move) reuses it.
    bool made_ = false;
    Vector3 angles_{0.0f};
    Quaternion rotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace sh
