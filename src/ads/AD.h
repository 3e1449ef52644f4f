#pragma once
#include "ads/AdHandlers.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sh {

// The edition the game is built for (the CMake option SAFEHANDS_EDITION).
enum class Version { KorvaneGames = 0, Nimbrel = 1, KorvaneGamesChina = 2, Amazon = 3, Mac = 4 };
const char* ToString(Version v);

// The one place the game asks for adverts: it applies the full-screen cooldown, the removal of
// adverts and the editions' banner rule, grants the rewards of finished videos, and runs the
// watch-then-quit exit. Adverts themselves come from the handlers on its object.
class AD : public Component {
  public:
    static AD* Instance();  // the live manager, or nullptr when none exists

    static inline bool bannerShowed = false;
    static inline bool hideAdmob = false;
    static inline bool removeAD = false;
    static inline Version adVersion = Version::SAFEHANDS_EDITION_ID;
    static constexpr float intervalTime = 30.0f;
    static inline float lastShowingTime = -30.0f;

    bool isDebugAdOn = false;  // adverts show even when removed

    // None once the component behind it is gone.
    Quillset::AD::IInterestialAdHandler* InterestialADHandler() const {
        return interestialOwner_ ? interestial_ : nullptr;
    }
    Quillset::AD::IRewardVideoAdHandler* RewardVideoADHandler() const {
        return rewardVideoOwner_ ? rewardVideo_ : nullptr;
    }
    Quillset::AD::IBannerAdHandler* BannerADHandler() const { return bannerOwner_ ? banner_ : nullptr; }

    bool ExitGameAfterAD() const { return exitGameAfterAD_; }
    void SetExitGameAfterAD(bool value) { exitGameAfterAD_ = value; }

    void ShowFullScreenAD();
    void ShowInterestialAD();
    void ShowADBanner();
    void HideADBanner();
    void RemoveAD();
    void ShowRewardVideo();
    void ShowRewardVideoAndExit();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void ResetStatics();
    static bool EditionHasBanner();

  private:
    bool IsAdCoolDowned() const;
    void QuitIfPending();
    void GiveReward();

    Quillset::AD::IInterestialAdHandler* interestial_ = nullptr;
    Quillset::AD::IRewardVideoAdHandler* rewardVideo_ = nullptr;
    Quillset::AD::IBannerAdHandler* banner_ = nullptr;
    // The handlers live on scene objects; these say whether they still do.
    Handle<Component> interestialOwner_, rewardVideoOwner_, bannerOwner_;
    bool exitGameAfterAD_ = false;
};

}  // namespace sh
