/*
 * Sells maximum lives one at a time, so the same entry can be bought again until the top is
 * reached. Price and description follow DataManager::maxLives. Buy pays the current price, raises
 * the maximum in the payment's callback and redraws the tag.
 */
#include "store/ProductMaxLife.h"

#include <string>

#include "feedback/SoundManager.h"
#include "menus/MyI2Localize.h"
#include "platform/prefs/PlayerPrefs.h"
#include "round/DataManager.h"
#include "store/Purchase.h"

namespace sh {
namespace {
std::string ReplaceAll(std::string text, const std::string& marker, const std::string& value) {
    // The search resumes behind the inserted value, so a value that contains the marker is not
    // replaced again and the loop ends.
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size()))
        text.replace(at, marker.size(), value);
    return text;
}
}  // namespace

void ProductMaxLife::OnEnable() {
    GameProduct::OnEnable();
}

float ProductMaxLife::Price() {
    // With 3 lives this gives 900 + 600 = 1500; the last step, from 9 to 10, costs 2700.
    price = 900.0f + 200.0f * static_cast<float>(DataManager::maxLives);
    return price;
}

bool ProductMaxLife::Bought() {
    bought = PlayerPrefs::GetInt("MaxLives", 0) > kTopLives - 1;
    return bought;
}

void ProductMaxLife::SetBought(bool value) {
    bought = value;
}

std::string ProductMaxLife::Introduction() {
    const int lives = DataManager::maxLives;
    if (lives > kTopLives - 1) return MyI2Localize::Localize("IAPIntro/Max Life Max");
    std::string text = MyI2Localize::Localize("IAPIntro/Max Life Increase");
    text = ReplaceAll(std::move(text), "{0}", std::to_string(lives));
    return ReplaceAll(std::move(text), "{1}", std::to_string(lives + 1));
}

void ProductMaxLife::SetIntroduction(std::string text) {
    introduction = std::move(text);
}

void ProductMaxLife::Buy() {
    if (DataManager::maxLives > kTopLives - 1) return;
    // Held in a local because, once maxLives has risen by one, Price returns an amount 200 higher
    // and the events would report that.
    const float paid = Price();  // what the tag shows now
    if (paid > static_cast<float>(DataManager::totalCoins)) {
        NotEnough(-450.0f);
        return;
    }
    if (!Purchase::Commit(paid, "MaxLife+1", [] { DataManager::IncreaseOneMaxLife(); })) return;
    SendPurchaseEvents(paid, "ShoppingOther", "MaxLife+1", "Shopping:ShoppingOther_MaxLife+1");
    SoundManager::PlayBuySuccessfulSound();
    SetPriceLabel();
}

void ProductMaxLife::SetPriceLabel() {
    if (DataManager::maxLives > kTopLives - 1)
        ShowOwnedTag();
    else
        ShowPriceTag(Price());
}

}  // namespace sh
