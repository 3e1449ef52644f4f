#include "store/ProductRemoveAD.h"

#include "ads/AD.h"
#include "feedback/SoundManager.h"
#include "platform/engine/Debug.h"
#include "platform/prefs/PlayerPrefs.h"
#include "round/DataManager.h"
#include "store/Purchase.h"
#include "store/StoreManager.h"

namespace sh {

void ProductRemoveAD::OnEnable() {
    GameProduct::OnEnable();
    StartCoroutine(UpdatePriceLabelSlow());
}

void ProductRemoveAD::OnDisable() {
    StopAllCoroutines();
}

Routine ProductRemoveAD::UpdatePriceLabelSlow() {
    while (isActiveAndEnabled()) {
        SetPriceLabel();
        co_await WaitForSeconds(0.1f);
    }
}

void ProductRemoveAD::Buy() {
    // Removal is for good: a second purchase would only take coins.
    if (Bought()) return;
    if (price < 0.0f || price > static_cast<float>(DataManager::totalCoins)) {
        NotEnough(-450.0f);
        return;
    }
    const std::string key = OwnedKey();
    // "RemoveAD" lands with the coins, so a removal paid for holds even without an advert manager.
    if (!Purchase::Commit(price, name, [&key] {
            PlayerPrefs::SetInt(key, 1);
            PlayerPrefs::SetInt("RemoveAD", 1);
        }))
        return;
    bought = true;
    SendPurchaseEvents(price, "ShoppingOther", "RemoveAD", "Shopping:ShoppingOther_RemoveAD");
    SoundManager::PlayBuySuccessfulSound();
    StoreManager::SelectProduct(this);
    SetPriceLabel();
    if (AD* ad = AD::Instance())
        ad->RemoveAD();
    else
        Debug::LogError("No advert manager: adverts are removed from the next start");
}

}  // namespace sh
