/*
 * Menu controls that turn clicks and object start-up into advert requests, saved flags and menu
 * changes. Those that need the advert manager look it up at the moment of use; without one a click
 * skips the advert step and still does the rest.
 */
#include "ads/RewardButtons.h"

#include "ads/AD.h"
#include "menus/MenuManager.h"
#include "platform/engine/Debug.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/UIBoxCollider.h"
#include "platform/ui/UIPanel.h"
#include "round/DataManager.h"

namespace sh {

void BtnRewardVideo::OnClick() {
    if (AD* ad = AD::Instance()) ad->ShowRewardVideo();
    Analytics::NewDesignEvent("Click:WatchRewardVideo");
    PlayerPrefs::SetInt("RewardVideo", 1);
}

void BtnDoubleReward::Awake() {
    UIPanel* look = GetComponent<UIPanel>();
    // An object without a panel gets one, because Offer hides the button through the panel's
    // alpha.
    look_ = look ? look : &gameObject().AddComponent<UIPanel>();
    area_ = GetComponent<UIBoxCollider>();
    Offer(DataManager::collectedCoins > 0);
}

void BtnDoubleReward::Update() {
    Offer(DataManager::collectedCoins > 0);
}

void BtnDoubleReward::Offer(bool shown) {
    if (look_) look_->alpha = shown ? 1.0f : 0.0f;
    // Alpha alone would leave an unseen button clickable, so the collider follows it. Update
    // repeats this call, hence SetEnabled only on a change.
    if (area_ && area_->enabled() != shown) area_->SetEnabled(shown);
}

void BtnDoubleReward::OnClick() {
    if (DataManager::collectedCoins <= 0) return;
    // Set before the video is requested, so the flag is already there when the reward arrives.
    PlayerPrefs::SetInt("DoubleRewardClick", 1);
    if (AD* ad = AD::Instance()) ad->ShowRewardVideo();
    Analytics::NewDesignEvent("Click:WatchDoubleRewardVideo");
    MenuManager::EnterMenuState(MenuState::GameOverMenu);
}

void BtnShowFreeCoins::OnClick() {
    MenuManager::EnterMenuState(MenuState::FreeCoinsMenu);
    Analytics::NewDesignEvent("Click:ShowFreeCoinPanel");
}

void BtnFreeCoinsBack::OnClick() {
    MenuManager::EnterMenuState(MenuState::MainMenu);
}

void BtnHideAdmob::Start() {
    if (!AD::Instance() || !AD::EditionHasBanner() || AD::hideAdmob || AD::removeAD)
        gameObject().SetActive(false);
}

void BtnHideAdmob::OnClick() {
    PlayerPrefs::SetInt("HideAdmob", 1);
    AD::hideAdmob = true;
    if (AD* ad = AD::Instance()) ad->HideADBanner();
    gameObject().SetActive(false);
}

void ShowBanner::OnEnable() {
    Debug::Log("Showing Banner!");
    if (AD* ad = AD::Instance()) ad->ShowADBanner();
}

void HideBanner::Awake() {
    if (AD* ad = AD::Instance()) ad->HideADBanner();
}

}  // namespace sh
