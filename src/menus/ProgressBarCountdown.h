#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sh {

class UIProgressBar;

// The double-reward offer's bar: it empties over countDownTime and then closes into the game-over menu.
class ProgressBarCountdown : public Component {
  public:
    float countDownTime = 3.0f;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

  private:
    float orignalCountDownTime = 3.0f;
    Handle<UIProgressBar> progressBar;
};

}  // namespace sh
