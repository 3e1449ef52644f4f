#pragma once
#include "ball/Soccer.h"

namespace sh {

class Renderer;

// The kicker's shoe flying at the goal: invisible until the kick, worth more, harmless in the net.
class SoccerShoe : public Soccer {
  public:
    BallKind Kind() const override { return BallKind::Shoe; }

    void Start() override;
    void ProcessKickIn(Collider& other) override;
    void ProcessHoldBall(Collider& other) override;
    void ProcessBlockBall(Collider& other) override;
    void AddCoin(float multiTimes) override;
    void AddScore(int baseScore, float multiTimes) override;

    void Show();
    void AddCoin5();

  private:
    Handle<Renderer> myRenderer;
};

}  // namespace sh
