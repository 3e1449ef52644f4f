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
    // A resize or a switch to full screen refits the frame, so the gloves still reach the posts.
    void Update() override;

    static void ResetStatics();

  private:
    void Fit();
    int fittedWidth_ = 0, fittedHeight_ = 0;
};

}  // namespace sh
