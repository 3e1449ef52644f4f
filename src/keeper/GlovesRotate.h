#pragma once
#include "platform/engine/Component.h"

namespace sh {

// Tilts the gloves toward the side they are on, every physics step.
class GlovesRotate : public Component {
  public:
    void FixedUpdate() override;
};

}  // namespace sh
