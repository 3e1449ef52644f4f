#pragma once
// The handler contract between the advert manager and whatever serves each advert format.
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace sh::Quillset::AD {

// Every event carries its sender and nothing else.
using AdEvent = Event<Object*>;

class IInterestialAdHandler {
  public:
    virtual ~IInterestialAdHandler() = default;
    AdEvent OnAdFetchedSuccessful;
    AdEvent OnAdFinishSuccessful;  // the advert was closed
    AdEvent OnAdError;
    virtual void FetchInterestialAds() = 0;
    // True when an advert was ready and is being shown.
    virtual bool ShowInterestialAd() = 0;
};

class IRewardVideoAdHandler {
  public:
    virtual ~IRewardVideoAdHandler() = default;
    AdEvent OnVideoAdFetchedSuccessful;
    AdEvent OnVideoAdGiveReward;
    AdEvent OnVideoAdError;
    AdEvent OnVideoAdClose;
    virtual void FetchVideoAds() = 0;
    virtual bool ShowVideoAds() = 0;
};

class IBannerAdHandler {
  public:
    virtual ~IBannerAdHandler() = default;
    AdEvent OnAdError;
    virtual void ShowBannerAds() = 0;
    virtual void HideBannerAds() = 0;
};

// Scene components that hand out a handler.
class InterestialAdHandlerMB : public Component {
  public:
    virtual IInterestialAdHandler* Handler() = 0;
};

class RewardVideoAdHandlerMB : public Component {
  public:
    virtual IRewardVideoAdHandler* Handler() = 0;
};

class BannerAdHandlerMB : public Component {
  public:
    virtual IBannerAdHandler* Handler() = 0;
};

}  // namespace sh::Quillset::AD
