#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sh {

class UILabel;

// The head-up display: score, lives, the round's coins and the balance, rewritten every frame.
class GameUIManager : public Component {
  public:
    Handle<UILabel> score;
    Handle<UILabel> lives;
    std::vector<Handle<UILabel>> coins;
    std::vector<Handle<UILabel>> totalCoins;

    void Update() override;
};

}  // namespace sh
