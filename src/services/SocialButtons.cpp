/*
 * Runs the buttons that share the game, pay coins for a visit to a page, or just open a link. A
 * reward button keeps its paid state in PlayerPrefs under its own key: Start and OnEnable read it
 * and remove a button already paid, while OnClick saves key and coins, opens the page and
 * schedules DoSuccess, which removes the button a second later. A link button reads its address in
 * Awake and opens it at each click. The classes derived from these two supply the keys, events and
 * links.
 */
#include "services/SocialButtons.h"

#include "ads/AD.h"
#include "feedback/SoundManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/sdk/Analytics.h"
#include "round/DataManager.h"
#include "services/Sharing.h"

namespace sh {

// Hidden at once, so it is not drawn in the frame before the destroy is carried out.
void RemoveButton(GameObject& button) {
    button.SetActive(false);
    Destroy(&button);
}

void SocialRewardButton::Remove() {
    RemoveButton(gameObject());
}

// Takes the first Sharing found on an object that is active and not being destroyed. With none
// found, a click still sends its event but shares nothing.
void BtnShare::Awake() {
    for (const auto& go : World::Current().objects()) {
        if (go->isDestroying() || !go->activeInHierarchy()) continue;
        if (Sharing* s = go->GetComponent<Sharing>()) {
            sharing = s;
            return;
        }
    }
}

void BtnShare::OnClick() {
    Analytics::NewDesignEvent("Click:ShareButton");
    if (sharing) sharing->DoShare();
}

SocialRewardButton::SocialRewardButton(const char* key, const char* clickEvent, const char* rewardItem,
                                       ServiceLink link, bool keyBeforeEvent)
    : key_(key),
      clickEvent_(clickEvent),
      rewardItem_(rewardItem),
      link_(link),
      keyBeforeEvent_(keyBeforeEvent) {}

void SocialRewardButton::Start() {
    CheckLiked();
}

void SocialRewardButton::OnEnable() {
    CheckLiked();
}

void SocialRewardButton::CheckLiked() {
    liked = PlayerPrefs::GetInt(key_, 0) != 0;
    // A pending DoSuccess removes the button itself after playing the sound, so a re-enable within
    // that second leaves it alone.
    if (liked && !IsInvoking("DoSuccess")) Remove();
}

void SocialRewardButton::OnClick() {
    // A second click before the button goes must not pay again.
    if (PlayerPrefs::GetInt(key_, 0) != 0) return;
    // With keyBeforeEvent_ false the event goes out even if the save below fails; with true it is
    // sent only once the coins are saved.
    if (!keyBeforeEvent_) Analytics::NewDesignEvent(clickEvent_);
    {
        PlayerPrefs::Transaction reward;
        PlayerPrefs::SetInt(key_, 1);
        DataManager::AddTotalCoins(500);
        if (!reward.Commit()) {
            // Nothing landed: the balance shown goes back to what is saved, the button stays.
            DataManager::totalCoins = PlayerPrefs::GetInt("Coins", 0);
            Debug::LogError(std::string("The reward for ") + rewardItem_ +
                            " could not be saved; try again later");
            return;
        }
    }
    liked = true;
    Analytics::NewResourceEvent(ResourceFlow::Source, "coin", 500, "FreeGet", rewardItem_);
    if (keyBeforeEvent_) Analytics::NewDesignEvent(clickEvent_);
    Application::OpenURL(ServiceLinkUrl(link_));
    Invoke("DoSuccess", 1.0f, [this] { DoSuccess(); });
}

// The coins are already saved; the sound and the button's going mark the reward for the player.
void SocialRewardButton::DoSuccess() {
    SoundManager::PlayGetCoinsSound();
    Remove();
}

BtnFacebookLike::BtnFacebookLike()
    : SocialRewardButton("FacebookLike", "Click:FacebookLikeUs", "FacebookLike", ServiceLink::Facebook,
                         false) {}

BtnTwitter::BtnTwitter()
    : SocialRewardButton("TwitterFollow", "Click:TwitterFollowUs", "TwitterFollowUs", ServiceLink::Twitter,
                         true) {}

LinkButton::LinkButton(ServiceLink link, const char* clickEvent) : link_(link), clickEvent_(clickEvent) {}

void LinkButton::Awake() {
    url = ServiceLinkUrl(link_);
}

void LinkButton::OnClick() {
    // A null event name means the click is not reported.
    if (clickEvent_) Analytics::NewDesignEvent(clickEvent_);
    Application::OpenURL(url);
}

BtnMoreGame::BtnMoreGame() : LinkButton(ServiceLink::MoreGames, "Click:MoreGames") {}
BtnGooglePlay::BtnGooglePlay() : LinkButton(ServiceLink::GooglePlayGame, nullptr) {}
BtnGrimvale::BtnGrimvale() : LinkButton(ServiceLink::Grimvale, "Click:GrimvaleGame3") {}
BtnAppStore::BtnAppStore() : LinkButton(ServiceLink::AppStore, nullptr) {}
BtnXiaomi::BtnXiaomi() : LinkButton(ServiceLink::XiaomiForum, nullptr) {}

void BtnGrimvale::Start() {
    if (AD::adVersion == Version::Amazon) RemoveButton(gameObject());
}

}  // namespace sh
