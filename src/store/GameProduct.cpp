#include "store/GameProduct.h"

#include <cmath>
#include <cstdio>

#include "feedback/Display.h"
#include "feedback/SoundManager.h"
#include "menus/MyI2Localize.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/UILabel.h"
#include "round/DataManager.h"
#include "store/OtherTextLabel.h"
#include "store/Purchase.h"
#include "store/StoreManager.h"
#include "store/StoreSaves.h"

namespace sh {

std::string FormatPrice(float price) {
    char buf[32];
    // 1500.0 equals its floor and prints as "1500"; 0.5 does not and prints through %g as "0.5".
    // The bound also sends infinity to %g, since it equals its own floor but cannot be cast to an
    // integer.
    if (std::floor(price) == price && std::fabs(price) < 1e9f)
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(price));
    else
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(price));
    return buf;
}

void GameProduct::OnEnable() {
    if (!otherTextLabel) {
        // Inactive children are searched too, because the label is hidden whenever the entry shows
        // a price.
        for (OtherTextLabel* marker : gameObject().GetComponentsInChildren<OtherTextLabel>(true)) {
            if (auto* label = marker->GetComponent<UILabel>()) {
                otherTextLabel = label;
                break;
            }
        }
    }
    // An entry first enabled in a hidden tab would otherwise flash the -1 until its first frame.
    OwnFromStart();
    SetPriceLabel();
}

void GameProduct::Start() {
    OwnFromStart();
    SetPriceLabel();
}

void GameProduct::OwnFromStart() {
    if (price != -1.0f) return;
    bought = true;
    // Start and every enable come through here, so the flag is written only when it is not yet 1.
    if (PlayerPrefs::GetInt(OwnedKey(), 0) != 1) PlayerPrefs::SetInt(OwnedKey(), 1);
}

void GameProduct::ShowOwnedTag() {
    if (otherTextLabel) {
        otherTextLabel->gameObject().SetActive(true);
        otherTextLabel->text = MyI2Localize::Localize("Owned");
    }
    if (priceLabel) priceLabel->gameObject().SetActive(false);
    if (coinSprite) coinSprite->SetActive(false);
}

void GameProduct::ShowPriceTag(float shownPrice) {
    if (priceLabel) {
        priceLabel->gameObject().SetActive(true);
        priceLabel->text = FormatPrice(shownPrice);
    }
    if (coinSprite) coinSprite->SetActive(true);
    if (otherTextLabel) otherTextLabel->gameObject().SetActive(false);
}

void GameProduct::SetPriceLabel() {
    if (Bought())
        ShowOwnedTag();
    else
        ShowPriceTag(Price());
}

float GameProduct::Price() {
    return price;
}

std::string GameProduct::Introduction() {
    return introduction;
}

void GameProduct::SetIntroduction(std::string text) {
    introduction = std::move(text);
}

bool GameProduct::Bought() {
    bought = StoreSaves::ReadOwned(OwnedKey());
    return bought;
}

// Changes the cache alone; the next call of Bought overwrites it from the saved flag.
void GameProduct::SetBought(bool value) {
    bought = value;
}

void GameProduct::NotEnough(float labelHeight) {
    Display::ShowLabel(MyI2Localize::Localize("NotEnough"), labelHeight);
    SoundManager::PlayNotEnoughCoinsSound();
}

void GameProduct::SendPurchaseEvents(float amount, const std::string& itemType, const std::string& itemId,
                                     const std::string& designEvent) {
    Analytics::NewResourceEvent(ResourceFlow::Sink, "coin", amount, itemType, itemId);
    Analytics::NewDesignEvent(designEvent);
}

void GameProduct::Buy() {
    if (bought) {  // a second buy of what the entry already shows as owned
        NotEnough(-260.0f);
        return;
    }
    // Owned by its saved flag before the cache knew it (an item given for nothing, as the normal
    // ball's entry does at its creation): it is never paid for twice, nor refused as too dear.
    if (Bought()) {
        SetPriceLabel();
        return;
    }
    // A price below zero marks an item that was never for sale.
    if (price < 0.0f || price > static_cast<float>(DataManager::totalCoins)) {
        NotEnough(-260.0f);
        return;
    }
    const std::string key = OwnedKey();
    if (!Purchase::Commit(price, name, [&key] { PlayerPrefs::SetInt(key, 1); })) return;
    bought = true;
    const std::string kindName = ToString(kind);
    SendPurchaseEvents(price, "Shopping" + kindName, name, "Shopping:" + kindName + "_" + name);
    SoundManager::PlayBuySuccessfulSound();
    StoreManager::SelectProduct(this);
    SetPriceLabel();
}

}  // namespace sh
