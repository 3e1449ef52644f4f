/*
 * Connects the house advert plugin to the screen: buttons that appear only while an advert is
 * ready and open it, labels that show the reward, and the payment itself. Both button classes
 * subscribe GrantReward to the plugin's OnAdClicked under their own address in Awake and remove it
 * in OnDestroy. Readiness and the amount are polled each frame, and a missing plugin counts as not
 * ready.
 */
#include "houseads/KVADButtons.h"

#include <string>

#include "feedback/LabelText.h"
#include "feedback/SoundManager.h"
#include "houseads/KVADPlugin.h"
#include "menus/MenuManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasButton.h"
#include "platform/ui/UIBoxCollider.h"
#include "platform/ui/UILabel.h"
#include "round/DataManager.h"

namespace sh {
namespace {

void GrantReward(int32_t amount) {
    Debug::Log("Handle Resource granting to player here. Amt: " + std::to_string(amount));
    DataManager::AddTotalCoins(amount);
    SoundManager::PlayGetCoinsSound();
}

void Subscribe(const void* owner) {
    // Tried once, from Awake: the plugin must exist by then for this owner to receive clicks.
    if (KVADPlugin* plugin = KVADPlugin::Instance()) plugin->OnAdClicked.Add(owner, &GrantReward);
}

void Unsubscribe(const void* owner) {
    if (KVADPlugin* plugin = KVADPlugin::Instance()) plugin->OnAdClicked.Remove(owner);
}

bool Ready() {
    const KVADPlugin* plugin = KVADPlugin::Instance();
    return plugin && plugin->isReadyToShow;
}

// `made` keeps the text of the amount it was last made for: a frame with the same amount builds no
// string.
void ShowAmount(const Handle<UILabel>& text, RewardAmountText& made) {
    const KVADPlugin* plugin = KVADPlugin::Instance();
    UILabel* label = text.get();
    if (!label || !plugin) return;
    const int amount = plugin->GetRewardAmount();
    // The empty text marks a first call, so a reward of 0 still becomes "+$0".
    if (made.text.empty() || made.amount != amount) {
        made.amount = amount;
        made.text = "+$" + std::to_string(amount);
    }
    SetLabelText(*label, made.text);
}

}  // namespace

void KVADButton::Awake() {
    Subscribe(this);
    button = gameObject().GetComponentInChildren<CanvasButton>(false);
    if (button) {
        button->AddListener([] {
            if (KVADPlugin* plugin = KVADPlugin::Instance()) plugin->DoShow(0.0f);
        });
    }
}

void KVADButton::OnEnable() {
    // Sets the right visibility at once instead of waiting for the next frame's update.
    Update();
}

void KVADButton::Update() {
    if (!button) return;
    GameObject& target = button->gameObject();
    const bool ready = Ready();
    if (target.activeSelf() != ready) target.SetActive(ready);
}

void KVADButton::OnDestroy() {
    // Tied to destruction, not to disabling, so a switched-off button stays subscribed and still
    // pays for a click.
    Unsubscribe(this);
}

void KVADButtonNGUI::Awake() {
    Subscribe(this);
}

void KVADButtonNGUI::OnEnable() {
    Update();
}

void KVADButtonNGUI::Update() {
    if (!theTargetButton) return;
    const bool ready = Ready();
    const bool shown = theTargetButton->activeSelf();
    // Past this point visibility has changed, so the click area below switches together with the
    // button and is otherwise left alone.
    if (ready == shown) return;
    theTargetButton->SetActive(ready);
    if (auto* area = GetComponent<UIBoxCollider>()) area->SetEnabled(ready);
}

void KVADButtonNGUI::OnClick() {
    MenuManager::EnterMenuState(MenuState::EmptyMenu);
    ShowKVAD();
}

void KVADButtonNGUI::ShowKVAD() {
    // Started on the plugin, so the coroutine belongs to it and not to a button in the menus just
    // emptied.
    if (KVADPlugin* plugin = KVADPlugin::Instance()) plugin->StartCoroutine(plugin->ShowKVADSoon(0.0f));
}

void KVADButtonNGUI::OnDestroy() {
    Unsubscribe(this);
}

void UpdateTextKVADRewardAmt::Awake() {
    text = GetComponent<UILabel>();
}

void UpdateTextKVADRewardAmt::Update() {
    ShowAmount(text, made_);
}

void UpdateTextKVADRewardAmtNGUI::Awake() {
    text = GetComponent<UILabel>();
}

void UpdateTextKVADRewardAmtNGUI::Update() {
    ShowAmount(text, made_);
}

}  // namespace sh
