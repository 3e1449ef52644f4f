#pragma once
#include <string>

#include "platform/engine/Component.h"

namespace sh {

// Shows the speaker with waves while sound is on and crossed out while it is off.
class SoundIcon : public Component {
  public:
    std::string onSprite, offSprite;

    void Update() override;
};

}  // namespace sh
