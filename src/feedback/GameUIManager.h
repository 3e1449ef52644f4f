#pragma once
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sh {

class UILabel;

// The head-up display: score, lives, the round's coins and the balance, checked every frame.
class GameUIManager : public Component {
  public:
    Handle<UILabel> score;
    Handle<UILabel> lives;
    std::vector<Handle<UILabel>> coins;
    std::vector<Handle<UILabel>> totalCoins;

    void Update() override;

  private:
    // A number's text, made again only when the number changes.
    struct Number {
        int value = 0;
        std::string text;
        const std::string& Of(int v) {
            if (text.empty() || v != value) Make(v);
            return text;
        }
        void Make(int v);
    };
    Number score_, lives_, coins_, totalCoins_;
};

}  // namespace sh
