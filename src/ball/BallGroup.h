#pragma once
#include "platform/engine/Component.h"

namespace sh {

// On the root of a ball group or an effect: the ball removes only its own object, so the group goes
// by itself a little after the ball's four seconds.
class BallGroup : public Component {
  public:
    float destroyAfterSeconds = 4.5f;

    void OnEnable() override;
    void SelfDestroy();
};

}  // namespace sh
