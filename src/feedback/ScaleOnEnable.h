#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace sh {

// Grows the object from `from` to `to` over `time` seconds of real time each time it appears, so
// it also grows on a paused screen.
class ScaleOnEnable : public Component {
  public:
    Vector3 from{0.0f};
    Vector3 to{1.0f};
    float time = 1.0f;

    void OnEnable() override;
    void Update() override;

  private:
    float timer = 0.0f;
};

}  // namespace sh
