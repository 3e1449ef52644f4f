#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace sh {

class BoxCollider;

// Fits the goal frame to the screen's aspect ratio and publishes the goal's half-width.
class AutoAdjust : public Component {
  public:
    static inline float Xmax = 0.0f;

    Handle<GameObject> goalpostL, goalpostR, goalPostT;
    Handle<BoxCollider> goalCollider;

    void Start() override;

    static void ResetStatics();
};

}  // namespace sh
