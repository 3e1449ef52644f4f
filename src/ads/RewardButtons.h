#pragma once
// The menus' controls for rewarded videos and the banner. The video buttons only leave the flag
// that picks the reward and ask for a video; the advert manager pays when the video says so.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace sh {
class UIPanel;
class UIBoxCollider;
}  // namespace sh

namespace sh {

class BtnRewardVideo : public Component {
  public:
    void OnClick() override;
};

// Offered only after a round that earned coins: doubling nothing would cost the player a video
// for no reward, so at 0 the button is neither seen nor clickable (the offer still counts down).
class BtnDoubleReward : public Component {
  public:
    void Awake() override;
    void Update() override;
    void OnClick() override;

  private:
    void Offer(bool shown);
    Handle<UIPanel> look_;
    Handle<UIBoxCollider> area_;
};

class BtnShowFreeCoins : public Component {
  public:
    void OnClick() override;
};

class BtnFreeCoinsBack : public Component {
  public:
    void OnClick() override;
};

// Hides the banner for the rest of the run, then itself: it is shown only while there is a banner
// it could hide.
class BtnHideAdmob : public Component {
  public:
    void Start() override;
    void OnClick() override;
};

// Shows the banner whenever its object comes on.
class ShowBanner : public Component {
  public:
    void OnEnable() override;
};

// Hides the banner when its object is made.
class HideBanner : public Component {
  public:
    void Awake() override;
};

class TestShowHideBanner : public Component {};

}  // namespace sh
