/*
 * Finds one handler for each ad format in the scene and forwards plain fetch, show and hide calls
 * to it, logging what the handlers report. Awake does the lookup, and OnEnable and OnDisable add
 * and remove the log callbacks, so Awake has to run first. A format without a handler logs an
 * error once and its calls then do nothing.
 */
#include "ads/SampleAdManager.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace sh {
namespace {

using namespace Quillset::AD;

// Takes the first match in the world's object order, so with two implementations of a format the
// later one is ignored. Objects already being destroyed are passed over.
template <class MB>
MB* FirstInScene() {
    for (const auto& go : World::Current().objects()) {
        if (go->isDestroying()) continue;
        if (MB* mb = go->GetComponent<MB>()) return mb;
    }
    return nullptr;
}

}  // namespace

void SampleAdManager::Awake() {
    if (auto* mb = FirstInScene<InterestialAdHandlerMB>()) {
        // The raw handler pointer cannot tell whether its component still exists. The component is
        // kept beside it in a handle, which the accessors test before giving the pointer out.
        interestial_ = mb->Handler();
        interestialOwner_ = mb;
    } else {
        Debug::LogError(
            "Interestial Ads implementation not found. Interestial Ads won't work. To fix: Provide an "
            "implementation in your scene.");
    }
    if (auto* mb = FirstInScene<RewardVideoAdHandlerMB>()) {
        video_ = mb->Handler();
        videoOwner_ = mb;
    } else {
        Debug::LogError(
            "Reward Video Ads implementation not found. Reward Video Ads won't work. To fix: Provide an "
            "implementation in your scene.");
    }
    if (auto* mb = FirstInScene<BannerAdHandlerMB>()) {
        banner_ = mb->Handler();
        bannerOwner_ = mb;
    } else {
        Debug::LogError(
            "Banner Ads implementation not found. Banner Ads won't work. To fix: Provide an implementation "
            "in "
            "your scene.");
    }
}

void SampleAdManager::OnEnable() {
    auto error = [](Object*) { Debug::Log("Ad has encountered an ERROR"); };
    auto fetched = [](Object*) { Debug::Log("Ad fetched SUCCESSFULLY."); };
    auto shown = [](Object*) { Debug::Log("Ad shown SUCCESSFULLY"); };
    // The accessor is asked again in OnDisable, so a handler whose owner handle has become empty
    // by then is skipped.
    if (auto* h = Interestial()) {
        h->OnAdError.Add(this, error);
        h->OnAdFetchedSuccessful.Add(this, fetched);
        h->OnAdFinishSuccessful.Add(this, shown);
    }
    if (auto* h = Video()) {
        h->OnVideoAdError.Add(this, error);
        h->OnVideoAdFetchedSuccessful.Add(this, fetched);
        h->OnVideoAdGiveReward.Add(this, shown);
    }
    if (auto* h = Banner()) h->OnAdError.Add(this, error);
}

void SampleAdManager::OnDisable() {
    if (auto* h = Interestial()) {
        h->OnAdError.Remove(this);
        h->OnAdFetchedSuccessful.Remove(this);
        h->OnAdFinishSuccessful.Remove(this);
    }
    if (auto* h = Video()) {
        h->OnVideoAdError.Remove(this);
        h->OnVideoAdFetchedSuccessful.Remove(this);
        h->OnVideoAdGiveReward.Remove(this);
    }
    if (auto* h = Banner()) h->OnAdError.Remove(this);
}

void SampleAdManager::FetchAD() {
    if (auto* h = Interestial()) h->FetchInterestialAds();
}
void SampleAdManager::ShowAD() {
    // The result is dropped: when the handler has no ad ready, the call simply shows nothing.
    if (auto* h = Interestial()) h->ShowInterestialAd();
}
void SampleAdManager::ShowRewardVideo() {
    if (auto* h = Video()) h->ShowVideoAds();
}
void SampleAdManager::ShowBanner() {
    if (auto* h = Banner()) h->ShowBannerAds();
}
void SampleAdManager::HideBanner() {
    if (auto* h = Banner()) h->HideBannerAds();
}

}  // namespace sh
