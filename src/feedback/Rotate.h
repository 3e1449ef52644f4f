#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace sh {

// A steady spin about the vertical axis, 100 degrees per second of game time.
class Rotate : public Component {
  public:
    void Start() override;
    void Update() override;

  private:
    Vector3 angle{0.0f};
};

}  // namespace sh
