#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace sh {

// Keeps the glove shadow on the ground under the gloves, unrotated.
class GloveShadowConstrain : public Component {
  public:
    Handle<GameObject> target;
    bool lockY = true;

    void Start() override;
    void LateUpdate() override;

  private:
    Vector3 lastTargetPosition_{0.0f};
};

}  // namespace sh
