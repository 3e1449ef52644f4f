/*
 * Decides when adverts may appear and what follows from them, while handler components found in
 * the scene do the showing. Awake settles on one manager, resolves the three handlers and reads
 * the saved removal flags. OnEnable needs those handlers and subscribes to their events, which
 * bring back cooldown times, rewards and the pending exit. Cooldown, banner and removal state is
 * static, so it outlives a single manager and is put back by ResetStatics.
 */
#include "ads/AD.h"

#include <exception>
#include <string>

#include "feedback/SoundManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/sdk/Analytics.h"
#include "round/DataManager.h"

namespace sh {
namespace {

using namespace Quillset::AD;

Handle<AD> g_instance;

float RealNow() {
    return static_cast<float>(Time::realtimeSinceStartup);
}

// The handler interfaces do not derive from Component, so the search goes by dynamic_cast and the
// first match wins. The returned component is the owner that Awake keeps in a Handle beside the
// raw interface pointer; both are null when nothing matches.
template <class Interface>
Component* FindOnObject(const GameObject& go, Interface*& out) {
    for (const auto& c : go.components()) {
        if (auto* h = dynamic_cast<Interface*>(c.get())) {
            out = h;
            return c.get();
        }
    }
    out = nullptr;
    return nullptr;
}

}  // namespace

const char* ToString(Version v) {
    switch (v) {
        case Version::KorvaneGames:
            return "KorvaneGames";
        case Version::Nimbrel:
            return "Nimbrel";
        case Version::KorvaneGamesChina:
            return "KorvaneGamesChina";
        case Version::Amazon:
            return "Amazon";
        case Version::Mac:
            return "Mac";
    }
    return "?";
}

// Returns the cached manager, else the first one in the world's object order. Objects already
// being destroyed are skipped, so the search does not cache a dying duplicate. Without a cached
// manager or a current world the result is nullptr.
AD* AD::Instance() {
    if (AD* cached = g_instance.get()) return cached;
    if (!World::HasCurrent()) return nullptr;
    for (const auto& go : World::Current().objects()) {
        if (go->isDestroying()) continue;
        if (AD* found = go->GetComponent<AD>()) {
            g_instance = found;
            return found;
        }
    }
    return nullptr;
}

void AD::Awake() {
    // The search behind Instance() can find this very component, hence the comparison with this
    // before destroying anything.
    AD* live = Instance();
    if (live && live != this)
        Destroy(&gameObject());  // at the end of the frame; the rest still runs for this one
    else
        DontDestroyOnLoad(&gameObject());

    interestialOwner_ = FindOnObject(gameObject(), interestial_);
    if (!interestial_) {
        Debug::LogError(
            "Interestial Ads implementation not found. Interestial Ads won't work. To fix: Provide an "
            "implementation in your scene.");
    }
    rewardVideoOwner_ = FindOnObject(gameObject(), rewardVideo_);
    if (!rewardVideo_) {
        Debug::LogError(
            "Reward Video Ads implementation not found. Reward Video Ads won't work. To fix: Provide an "
            "implementation in your scene.");
    }
    // Unlike the other two, the banner handler may sit on any object in the world. It is reached
    // through a BannerAdHandlerMB, and that component is kept as its owner.
    banner_ = nullptr;
    for (const auto& go : World::Current().objects()) {
        if (go->isDestroying()) continue;
        if (auto* mb = go->GetComponent<BannerAdHandlerMB>()) {
            banner_ = mb->Handler();
            bannerOwner_ = mb;
            break;
        }
    }
    if (!banner_) {
        Debug::LogError(
            "Banner Ads implementation not found. Banner Ads won't work. To fix: Provide an implementation "
            "in "
            "your scene.");
    }

    exitGameAfterAD_ = false;
    removeAD = PlayerPrefs::GetInt("RemoveAD", 0) != 0;
    hideAdmob = PlayerPrefs::GetInt("HideAdmob", 0) != 0;
    if (removeAD) Debug::Log("--------- ADs has been removed! -----------");
    // Debug mode overrides the flags in memory only, so the saved preferences count again on a
    // later start without it. This has to come before ShowADBanner, which tests both flags.
    if (isDebugAdOn) {
        Debug::LogError("AD debug mode is ON: adverts show even when they have been removed.");
        removeAD = false;
        hideAdmob = false;
    }
    ShowADBanner();
    if (auto* h = InterestialADHandler()) h->FetchInterestialAds();
    if (auto* h = RewardVideoADHandler()) h->FetchVideoAds();
}

// Subscriptions are keyed by this, which is how OnDisable takes them off again; otherwise lambdas
// that captured this could run after the manager is gone. A handler that Awake did not find is
// skipped.
void AD::OnEnable() {
    if (auto* h = InterestialADHandler()) {
        h->OnAdError.Add(this, [](Object*) { Debug::Log("Ad has encountered an ERROR"); });
        h->OnAdFetchedSuccessful.Add(this, [](Object*) { Debug::Log("Ad fetched SUCCESSFULLY."); });
        h->OnAdFinishSuccessful.Add(this, [](Object*) {
            Debug::Log("Interestial Ad shown SUCCESSFULLY");
            // Restarts the wait from the end of the advert; ShowFullScreenAD had already started
            // it at the request.
            lastShowingTime = RealNow();
            Debug::Log("AD goes to cooldown now.");
        });
    }
    // Each of the four video events leads to QuitIfPending, so a requested exit goes ahead even
    // when the video fails or is closed without a reward.
    if (auto* h = RewardVideoADHandler()) {
        h->OnVideoAdError.Add(this, [this](Object*) {
            Debug::Log("Video Ad has encountered an ERROR");
            QuitIfPending();
        });
        h->OnVideoAdFetchedSuccessful.Add(this, [this](Object*) {
            Debug::Log("Video Ad fetched SUCCESSFULLY.");
            QuitIfPending();
        });
        h->OnVideoAdGiveReward.Add(this, [this](Object*) { GiveReward(); });
        h->OnVideoAdClose.Add(this, [this](Object*) {
            Debug::Log("Video Ad has been dismissed.");
            lastShowingTime = RealNow();
            QuitIfPending();
            Debug::Log("AD goes to cooldown now.");
        });
    }
    if (auto* h = BannerADHandler()) {
        h->OnAdError.Add(this, [](Object*) { Debug::Log("Ad has encountered an ERROR"); });
    }
}

void AD::OnDisable() {
    if (auto* h = InterestialADHandler()) {
        h->OnAdError.Remove(this);
        h->OnAdFetchedSuccessful.Remove(this);
        h->OnAdFinishSuccessful.Remove(this);
    }
    if (auto* h = RewardVideoADHandler()) {
        h->OnVideoAdError.Remove(this);
        h->OnVideoAdFetchedSuccessful.Remove(this);
        h->OnVideoAdGiveReward.Remove(this);
        h->OnVideoAdClose.Remove(this);
    }
    if (auto* h = BannerADHandler()) h->OnAdError.Remove(this);
}

void AD::QuitIfPending() {
    if (!exitGameAfterAD_) return;
    Debug::Log("Exiting game now...");
    Application::Quit();
}

// The comparison is strict: after an advert at 100 s, a request at 130 s is refused and one at 131
// s passes. The starting value of -30 lets the first advert through once the clock is past zero.
bool AD::IsAdCoolDowned() const {
    const float elapsed = RealNow() - lastShowingTime;
    Debug::Log("IsAdCoolDowned Elapsed Time: " + std::to_string(elapsed));
    return elapsed > intervalTime;
}

void AD::ShowFullScreenAD() {
    if (!IsAdCoolDowned()) {
        Debug::Log("AD not cooldowned yet.");
        return;
    }
    if (removeAD) {
        Debug::Log("AD has been removed.");
        return;
    }
    Debug::Log("__________Show Full AD__________");
    lastShowingTime = RealNow();  // from the request, whether or not an advert is ready
    ShowInterestialAD();
    Analytics::NewDesignEvent("ShowFullScreenAD");
}

// Checks neither cooldown nor removal, which ShowFullScreenAD does before calling. The next advert
// is fetched whether or not this one was shown.
void AD::ShowInterestialAD() {
    IInterestialAdHandler* h = InterestialADHandler();
    if (!h) return;
    Debug::Log("ShowInterestialAD BEGIN");
    h->ShowInterestialAd();
    h->FetchInterestialAds();
    Analytics::NewDesignEvent("ShowSecondFullScreenAD");
    Debug::Log("ShowInterestialAD END");
}

bool AD::EditionHasBanner() {
    return adVersion == Version::KorvaneGames || adVersion == Version::KorvaneGamesChina ||
           adVersion == Version::Amazon;
}

// bannerShowed is set only once the handler returns without throwing, so a later call can try
// again after a failure. While it is set, further calls do nothing.
void AD::ShowADBanner() {
    IBannerAdHandler* h = BannerADHandler();
    if (!h) return;
    Debug::Log("AD::ShowBanner");
    if (!EditionHasBanner() || bannerShowed || removeAD || hideAdmob) return;
    Debug::Log("Show Admob Banner BEGIN");
    try {
        h->ShowBannerAds();
    } catch (const std::exception&) {
        Debug::LogError("Unable to create AdMob banner.");
        return;
    }
    bannerShowed = true;
    Debug::Log("Show Admob Banner END");
}

// Does not look at removeAD or hideAdmob: RemoveAD sets both before calling here, and the banner
// must still come down.
void AD::HideADBanner() {
    IBannerAdHandler* h = BannerADHandler();
    if (!h) return;
    Debug::Log("AD::HideBanner()");
    if (!EditionHasBanner() || !bannerShowed) return;
    Debug::Log("Hide Admob Banner BEGIN");
    try {
        h->HideBannerAds();
    } catch (const std::exception&) {
        Debug::LogError("Unable to hide AdMob banner.");
        return;
    }
    bannerShowed = false;
    Debug::Log("Hide Admob Banner END");
}

void AD::RemoveAD() {
    Debug::Log("---------- AD has been DISABLED with AD.RemoveAD() -------------");
    PlayerPrefs::SetInt("RemoveAD", 1);
    PlayerPrefs::SetInt("BoughtRemoveAD", 1);
    PlayerPrefs::SetInt("HideAdmob", 1);
    // The removal is already saved at this point; debug mode only keeps it from taking effect in
    // this session.
    if (isDebugAdOn) return;
    removeAD = true;
    hideAdmob = true;
    HideADBanner();
}

// Removed adverts do not block reward videos. The full-screen cooldown restarts here only if a
// video was really shown, and once more when it closes.
void AD::ShowRewardVideo() {
    IRewardVideoAdHandler* h = RewardVideoADHandler();
    if (h && h->ShowVideoAds()) lastShowingTime = RealNow();
}

void AD::ShowRewardVideoAndExit() {
    // Set before the video is requested, so an event raised during ShowVideoAds already finds the
    // exit pending.
    exitGameAfterAD_ = true;
    IRewardVideoAdHandler* h = RewardVideoADHandler();
    if (!h || !h->ShowVideoAds()) QuitIfPending();
}

// Two saved flags tell which reward is owed, and each is cleared before its coins are added, so a
// repeated event does not pay again. They are tested independently: with both at 1, both rewards
// are paid.
void AD::GiveReward() {
    Debug::Log("Video Ad shown SUCCESSFULLY");
    QuitIfPending();
    if (exitGameAfterAD_) return;  // the farewell video pays nothing
    if (PlayerPrefs::GetInt("DoubleRewardClick", 0) == 1) {
        PlayerPrefs::SetInt("DoubleRewardClick", 0);
        DataManager::AddCoin(DataManager::collectedCoins);
        Analytics::NewResourceEvent(ResourceFlow::Source, "coin",
                                    static_cast<float>(DataManager::collectedCoins), "FreeGet",
                                    "DoubleRewardVideoWatch");
        Analytics::NewDesignEvent("FinishedDoubleRewardWatchVideo");
        SoundManager::PlayGetCoinsSound();
    }
    if (PlayerPrefs::GetInt("RewardVideo", 0) == 1) {
        PlayerPrefs::SetInt("RewardVideo", 0);
        DataManager::AddTotalCoins(100);
        Analytics::NewResourceEvent(ResourceFlow::Source, "coin", 100.0f, "FreeGet", "WatchVideo");
        Analytics::NewDesignEvent("FinishedWatchRewardVideo");
        SoundManager::PlayGetCoinsSound();
    }
    // Also clears values other than 1, which the tests above pass over.
    PlayerPrefs::SetInt("DoubleRewardClick", 0);
    PlayerPrefs::SetInt("RewardVideo", 0);
}

void AD::ResetStatics() {
    g_instance = nullptr;
    bannerShowed = false;
    hideAdmob = false;
    removeAD = false;
    lastShowingTime = -30.0f;  // the edition is the build's and stays as it is
}
SH_REGISTER_STATICS(&AD::ResetStatics);

}  // namespace sh
