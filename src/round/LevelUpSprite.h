#pragma once
#include "platform/engine/Component.h"

namespace sh {

// On the level-up banner: holds the kicking while it plays, and when it goes, shows what the new
// level brings (an unlock banner at odd levels up to 11, otherwise a coin reward).
class LevelUpSprite : public Component {
  public:
    void OnEnable() override;
    void OnDestroy() override;
};

}  // namespace sh
