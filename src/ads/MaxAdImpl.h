#pragma once
// The adapters between the advert manager's handlers and the ad-mediation service. All four sit on
// the advert manager's object.
#include <string>

#include "ads/AdHandlers.h"
#include "platform/engine/Component.h"

namespace sh {

// Starts the service and, once it is ready, the three format adapters beside it.
class MaxAdImpl : public Component {
  public:
    MaxAdImpl();
    std::string SDK_APP_KEY;  // the account key, from the deployment settings

    void Awake() override;
    void OnDestroy() override;

  private:
    void OnSdkInitialized();
};

enum class BANNER_STATE { NOT_SET = 0, SHOW = 1, HIDDEN = 2 };

class MaxBannerImpl : public Quillset::AD::BannerAdHandlerMB, public Quillset::AD::IBannerAdHandler {
  public:
    MaxBannerImpl();
    std::string AD_UNIT;

    Quillset::AD::IBannerAdHandler* Handler() override { return this; }
    void ShowBannerAds() override;
    void HideBannerAds() override;
    void Init();

    BANNER_STATE bannerState() const { return bannerState_; }
    bool isInited() const { return isInited_; }

  private:
    void UpdateBanner();
    BANNER_STATE bannerState_ = BANNER_STATE::NOT_SET;
    bool isInited_ = false;
};

class MaxInterstitialImpl : public Quillset::AD::InterestialAdHandlerMB,
                            public Quillset::AD::IInterestialAdHandler {
  public:
    MaxInterstitialImpl();
    std::string AD_UNIT_ID;

    Quillset::AD::IInterestialAdHandler* Handler() override { return this; }
    void FetchInterestialAds() override;
    bool ShowInterestialAd() override;
    void Init();
    void OnDestroy() override;

    int retryAttempt() const { return retryAttempt_; }

  private:
    void LoadAd();
    void Unsubscribe();
    int retryAttempt_ = 0;
};

class MaxRewardVideoImpl : public Quillset::AD::RewardVideoAdHandlerMB,
                           public Quillset::AD::IRewardVideoAdHandler {
  public:
    MaxRewardVideoImpl();
    std::string AD_UNIT_ID;

    Quillset::AD::IRewardVideoAdHandler* Handler() override { return this; }
    void FetchVideoAds() override;
    bool ShowVideoAds() override;
    void Init();
    void OnDestroy() override;

    int retryAttempt() const { return retryAttempt_; }

  private:
    void LoadAd();
    void Unsubscribe();
    int retryAttempt_ = 0;
};

// 2, 4, 8, 16, 32, then 64 seconds for the n-th failed load in a row (n from 1).
float RetryDelaySeconds(int retryAttempt);

}  // namespace sh
