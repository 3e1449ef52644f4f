#pragma once
#include "platform/engine/Component.h"

namespace sh {

// Developer shortcut: F9 grants 99 coins and as much experience.
class CheatMaster : public Component {
  public:
    void Update() override;
};

}  // namespace sh
