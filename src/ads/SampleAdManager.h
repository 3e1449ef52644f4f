#pragma once
#include "ads/AdHandlers.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sh {

// The handler contract without any rule, for a test scene's buttons.
class SampleAdManager : public Component {
  public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void FetchAD();
    void ShowAD();
    void ShowRewardVideo();
    void ShowBanner();
    void HideBanner();

  private:
    Quillset::AD::IInterestialAdHandler* Interestial() const {
        return interestialOwner_ ? interestial_ : nullptr;
    }
    Quillset::AD::IRewardVideoAdHandler* Video() const { return videoOwner_ ? video_ : nullptr; }
    Quillset::AD::IBannerAdHandler* Banner() const { return bannerOwner_ ? banner_ : nullptr; }

    Quillset::AD::IInterestialAdHandler* interestial_ = nullptr;
    Quillset::AD::IRewardVideoAdHandler* video_ = nullptr;
    Quillset::AD::IBannerAdHandler* banner_ = nullptr;
    Handle<Component> interestialOwner_, videoOwner_, bannerOwner_;
};

class World;
// A small scene to try the adverts by hand: the adapters, the sample manager and five buttons.
void BuildAdTestScene(World& world);

}  // namespace sh
