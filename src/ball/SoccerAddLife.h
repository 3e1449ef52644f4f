#pragma once
#include "ball/Soccer.h"

namespace sh {

// A ball that gives a life back when caught.
class SoccerAddLife : public Soccer {
  public:
    BallKind Kind() const override { return BallKind::Life; }
    void ProcessHoldBall(Collider& other) override;
};

}  // namespace sh
