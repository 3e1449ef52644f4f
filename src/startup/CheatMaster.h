#pragma once
#include "platform/engine/Component.h"

namespace sh {

// Developer shortcut: F9 grants 99 coins and as much experience. Off unless the game was started
// with --developer: a desktop player has a keyboard.
class CheatMaster : public Component {
  public:
    static inline bool enabled = false;

    void Update() override;
    static void ResetState();
};

}  // namespace sh
