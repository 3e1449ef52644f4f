#pragma once
#include "ball/BallTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefab.h"

namespace sh {

class Soccer;
class TrailRenderer;

// Sits on a ball and answers how its flight ends: a ring at the gloves on a catch, a spark and a small
// shake on a block, a ripple where it went into the net; special kicks draw a trail while in flight.
// It only watches the ball's state, so the round plays the same with it or without it.
class BallFeedback : public Component {
  public:
    // Scene data.
    PrefabRef catchEffect, blockEffect, goalEffect;
    Handle<TrailRenderer> trail;  // on the ball, off until a special kick
    float catchDepth = 0.35f;     // past the held ball, seen from the camera
    float blockShake = 0.015f;
    float blockShakeTime = 0.25f;

    void Start() override;
    void LateUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

  private:
    void Kicked();
    void Caught();
    void Blocked();
    void WentIn();

    Handle<Soccer> soccer_;
    BallState last_ = BallState::Static;
    bool touchedGloves_ = false;
    Vector3 glovesContact_{0.0f};
};

}  // namespace sh
