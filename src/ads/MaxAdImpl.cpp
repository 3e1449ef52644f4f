/*
 * Connects the game's advert handlers to the mediation service. Awake starts the service, and its
 * ready event runs Init on the banner, rewarded video and full-screen adapters found on the same
 * object. The full-screen and video adapters then request their own loads: on Init, after an
 * advert closes or fails to display, and after a growing delay when a load fails. Service events
 * are filtered by unit id and passed on as the handler events that listeners subscribe to.
 */
#include "ads/MaxAdImpl.h"

#include <algorithm>
#include <cmath>

#include "ads/AdSettings.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/sdk/AdMediation.h"

namespace sh {

// The exponent is capped at 6, so the seventh and later failures in a row also wait 64 seconds. An
// attempt of 0 would give 1 second.
float RetryDelaySeconds(int retryAttempt) {
    return std::pow(2.0f, static_cast<float>(std::min(6, retryAttempt)));
}

// ---- start-up -------------------------------------------------------------------------------------

MaxAdImpl::MaxAdImpl() : SDK_APP_KEY(AdSettings::FromDeployment().sdkKey) {}

// Subscribes before InitializeSdk, so that a service which becomes ready at once is still heard.
// The key has to be set before the start too.
void MaxAdImpl::Awake() {
    AdMediation& sdk = AdMediation::Current();
    sdk.OnSdkInitializedEvent.Add(this, [this] { OnSdkInitialized(); });
    sdk.SetVerboseLogging(true);
    sdk.SetSdkKey(SDK_APP_KEY);
    sdk.InitializeSdk();
}

// The subscribed lambda captured this object, so it must come off the event before the object
// goes. With no current App the service is not touched.
void MaxAdImpl::OnDestroy() {
    if (App::HasCurrent()) AdMediation::Current().OnSdkInitializedEvent.Remove(this);
}

void MaxAdImpl::OnSdkInitialized() {
    // The copy that a reloaded Game scene builds goes at once (one manager lives across scenes);
    // its banner adapter would re-create the live banner hidden.
    if (gameObject().isDestroying()) return;
    if (auto* banner = GetComponent<MaxBannerImpl>()) banner->Init();
    if (auto* video = GetComponent<MaxRewardVideoImpl>()) video->Init();
    if (auto* full = GetComponent<MaxInterstitialImpl>()) full->Init();
}

// ---- banner ---------------------------------------------------------------------------------------

MaxBannerImpl::MaxBannerImpl() : AD_UNIT(AdSettings::FromDeployment().bannerUnit) {}

void MaxBannerImpl::ShowBannerAds() {
    Debug::Log("MaxBannerImpl::ShowBannerAds");
    bannerState_ = BANNER_STATE::SHOW;
    UpdateBanner();
}

void MaxBannerImpl::HideBannerAds() {
    Debug::Log("MaxBannerImpl::HideBannerAds");
    bannerState_ = BANNER_STATE::HIDDEN;
    UpdateBanner();
}

// Only the first call creates the banner, so a repeated service start leaves it alone. The closing
// UpdateBanner applies what was asked for earlier: a ShowBannerAds made before this point takes
// effect here.
void MaxBannerImpl::Init() {
    if (isInited_) return;
    isInited_ = true;
    AdMediation::Current().CreateBanner(AD_UNIT, BannerPosition::BottomCenter);
    UpdateBanner();
}

void MaxBannerImpl::UpdateBanner() {
    if (!isInited_) return;  // remembered in bannerState_ until the service is ready
    // NOT_SET takes the hide branch as well, so a banner that nobody has asked for is hidden on
    // Init.
    if (bannerState_ == BANNER_STATE::SHOW)
        AdMediation::Current().ShowBanner(AD_UNIT);
    else
        AdMediation::Current().HideBanner(AD_UNIT);
}

// ---- full-screen ----------------------------------------------------------------------------------

MaxInterstitialImpl::MaxInterstitialImpl() : AD_UNIT_ID(AdSettings::FromDeployment().fullScreenUnit) {}

void MaxInterstitialImpl::Init() {
    AdMediation& sdk = AdMediation::Current();
    // A service that starts twice (a second manager's start-up) must not double the notifications.
    Unsubscribe();
    // The service's events name the unit they are about; the handlers below ignore other units.
    auto mine = [this](const std::string& unit) { return unit == AD_UNIT_ID; };
    sdk.OnInterstitialLoadedEvent.Add(this, [this, mine](const std::string& unit) {
        if (!mine(unit)) return;
        retryAttempt_ = 0;
        OnAdFetchedSuccessful.Invoke(this);
    });
    sdk.OnInterstitialLoadFailedEvent.Add(this, [this, mine](const std::string& unit, int) {
        // The count grows before the delay is worked out: the first failure waits 2 seconds, the
        // second 4. A successful load sets it back to 0.
        if (!mine(unit)) return;
        ++retryAttempt_;
        Invoke("LoadAd", RetryDelaySeconds(retryAttempt_), [this] { LoadAd(); });
    });
    sdk.OnInterstitialAdFailedToDisplayEvent.Add(this, [this, mine](const std::string& unit, int) {
        if (!mine(unit)) return;
        // The next load is requested before listeners hear of the error. A display failure leaves
        // retryAttempt_ as it was, since only failed loads count towards the delay.
        LoadAd();
        OnAdError.Invoke(this);
    });
    sdk.OnInterstitialHiddenEvent.Add(this, [this, mine](const std::string& unit) {
        if (!mine(unit)) return;
        LoadAd();
        OnAdFinishSuccessful.Invoke(this);
    });
    // Comes last, so that the handlers above are in place for the outcome of this load.
    LoadAd();
}

void MaxInterstitialImpl::OnDestroy() {
    Unsubscribe();
}

void MaxInterstitialImpl::Unsubscribe() {
    if (!App::HasCurrent()) return;
    AdMediation& sdk = AdMediation::Current();
    sdk.OnInterstitialLoadedEvent.Remove(this);
    sdk.OnInterstitialLoadFailedEvent.Remove(this);
    sdk.OnInterstitialAdFailedToDisplayEvent.Remove(this);
    sdk.OnInterstitialHiddenEvent.Remove(this);
}

void MaxInterstitialImpl::LoadAd() {
    AdMediation::Current().LoadInterstitial(AD_UNIT_ID);
}

void MaxInterstitialImpl::FetchInterestialAds() {
    if (!AdMediation::Current().IsInterstitialReady(AD_UNIT_ID)) LoadAd();
}

// A false result shows nothing and starts no load; FetchInterestialAds is the call that asks for
// one.
bool MaxInterstitialImpl::ShowInterestialAd() {
    AdMediation& sdk = AdMediation::Current();
    if (!sdk.IsInterstitialReady(AD_UNIT_ID)) return false;
    sdk.ShowInterstitial(AD_UNIT_ID);
    return true;
}

// ---- rewarded video -------------------------------------------------------------------------------

MaxRewardVideoImpl::MaxRewardVideoImpl() : AD_UNIT_ID(AdSettings::FromDeployment().rewardedUnit) {}

void MaxRewardVideoImpl::Init() {
    AdMediation& sdk = AdMediation::Current();
    Unsubscribe();
    auto mine = [this](const std::string& unit) { return unit == AD_UNIT_ID; };
    sdk.OnRewardedAdLoadedEvent.Add(this, [this, mine](const std::string& unit) {
        if (!mine(unit)) return;
        retryAttempt_ = 0;
        OnVideoAdFetchedSuccessful.Invoke(this);
    });
    sdk.OnRewardedAdLoadFailedEvent.Add(this, [this, mine](const std::string& unit, int) {
        if (!mine(unit)) return;
        ++retryAttempt_;
        Invoke("LoadAd", RetryDelaySeconds(retryAttempt_), [this] { LoadAd(); });
    });
    sdk.OnRewardedAdFailedToDisplayEvent.Add(this, [this, mine](const std::string& unit, int) {
        if (!mine(unit)) return;
        LoadAd();
        OnVideoAdError.Invoke(this);
    });
    sdk.OnRewardedAdDisplayedEvent.Add(this, [](const std::string&) {});
    sdk.OnRewardedAdClickedEvent.Add(this, [](const std::string&) {});
    sdk.OnRewardedAdHiddenEvent.Add(this, [this, mine](const std::string& unit) {
        if (!mine(unit)) return;
        LoadAd();
        OnVideoAdClose.Invoke(this);
    });
    // The reward has an event of its own, apart from closing. OnVideoAdClose alone does not say
    // that a reward was earned, so payment has to hang on this one.
    sdk.OnRewardedAdReceivedRewardEvent.Add(this, [this, mine](const std::string& unit, const AdReward&) {
        if (mine(unit)) OnVideoAdGiveReward.Invoke(this);
    });
    LoadAd();
}

void MaxRewardVideoImpl::OnDestroy() {
    Unsubscribe();
}

// Takes off all seven subscriptions made in Init, the two empty ones included. A subscription
// added there needs its removal here, or a second Init would double it.
void MaxRewardVideoImpl::Unsubscribe() {
    if (!App::HasCurrent()) return;
    AdMediation& sdk = AdMediation::Current();
    sdk.OnRewardedAdLoadedEvent.Remove(this);
    sdk.OnRewardedAdLoadFailedEvent.Remove(this);
    sdk.OnRewardedAdFailedToDisplayEvent.Remove(this);
    sdk.OnRewardedAdDisplayedEvent.Remove(this);
    sdk.OnRewardedAdClickedEvent.Remove(this);
    sdk.OnRewardedAdHiddenEvent.Remove(this);
    sdk.OnRewardedAdReceivedRewardEvent.Remove(this);
}

void MaxRewardVideoImpl::LoadAd() {
    AdMediation::Current().LoadRewardedAd(AD_UNIT_ID);
}

void MaxRewardVideoImpl::FetchVideoAds() {
    if (!AdMediation::Current().IsRewardedAdReady(AD_UNIT_ID)) LoadAd();
}

bool MaxRewardVideoImpl::ShowVideoAds() {
    AdMediation& sdk = AdMediation::Current();
    if (!sdk.IsRewardedAdReady(AD_UNIT_ID)) return false;
    sdk.ShowRewardedAd(AD_UNIT_ID);
    return true;
}

}  // namespace sh
