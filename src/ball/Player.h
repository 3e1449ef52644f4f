#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace sh {

// The kicker's run-up and kick: the body runs from behind the ball and reaches it at `kickTime`,
// swings its leg, then the whole kicker removes itself.
class PlayerAnimation : public Component {
  public:
    Handle<GameObject> body;  // moved along the run-up
    Handle<GameObject> leg;   // swung at the kick (the kicking hip)
    // Optional joints; a kicker without them still runs and kicks.
    Handle<GameObject> knee, standLeg, standKnee, trunk, armL, armR;
    Vector3 runFrom{-0.9f, 0.0f, 2.2f};
    Vector3 runTo{-0.25f, 0.0f, 0.3f};
    float kickTime = 0.75f;
    float removeAfter = 1.8f;
    bool playOnStart = true;

    void Start() override;
    void Update() override;
    void Play();
    bool isPlaying() const { return playing_; }
    float time() const { return time_; }

  private:
    void Pose();
    bool playing_ = false;
    float time_ = 0.0f;
};

// The component on the kicker templates; its animation does the work.
class Player : public Component {
  public:
    Handle<PlayerAnimation> playerAnimation;
    float delayTime = 0.0f;  // not read by the game

    void Start() override {}
    void SelfDestroy() {}
    void PlayAnim();
};

}  // namespace sh
