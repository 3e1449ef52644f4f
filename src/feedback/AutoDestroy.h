#pragma once
#include "platform/engine/Component.h"

namespace sh {

// Removes its object a while after it was last enabled (game time, so it waits out a pause).
class AutoDestroy : public Component {
  public:
    float destroyAfterSeconds = 2.0f;

    void OnEnable() override;
    void SelfDestroy();
};

}  // namespace sh
