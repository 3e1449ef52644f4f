#pragma once
#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sh {

class CanvasButton;
class UILabel;

// The open button on the engine's own UI layer: shows the advert panel, visible only while the
// advert is ready; pays the reward of every paying click while it lives.
class KVADButton : public Component {
  public:
    Handle<CanvasButton> button;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
};

// The open button in the menus (UI toolkit): empties the menus and shows the advert panel.
class KVADButtonNGUI : public Component {
  public:
    Handle<GameObject> theTargetButton;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnClick() override;
    void OnDestroy() override;

  private:
    void ShowKVAD();
};

struct RewardAmountText {
    int amount = 0;
    std::string text;
};

// "+$50" for a reward of 50, on a text of the engine's own UI layer and on a toolkit label.
class UpdateTextKVADRewardAmt : public Component {
  public:
    Handle<UILabel> text;
    void Awake() override;
    void OnEnable() override { Update(); }
    void Update() override;

  private:
    RewardAmountText made_;
};

class UpdateTextKVADRewardAmtNGUI : public Component {
  public:
    Handle<UILabel> text;
    void Awake() override;
    void OnEnable() override { Update(); }
    void Update() override;

  private:
    RewardAmountText made_;
};

}  // namespace sh
