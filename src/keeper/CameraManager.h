#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace sh {

// Publishes the main camera and shakes it.
class CameraManager : public Component {
  public:
    static inline Handle<GameObject> MainCamera;
    Handle<GameObject> mainCamera;

    void Start() override;

    static void Shake(float v, float time, float delayTime);
    static void ResetStatics();
};

}  // namespace sh
