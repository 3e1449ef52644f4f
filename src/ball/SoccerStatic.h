#pragma once
#include "ball/Soccer.h"

namespace sh {

// The ball left lying on the spot while the shoe flies: never kicked, so never caught or blocked.
class SoccerStatic : public Soccer {
  public:
    BallKind Kind() const override { return BallKind::Static; }

    void Start() override;
    void Update() override {}
    void SelfDestroy();
};

}  // namespace sh
