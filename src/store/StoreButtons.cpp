/*
 * Turns clicks on list entries, tabs and the buy button into static calls on StoreManager and
 * StoreUIManager, and keeps a coin label in step with the balance.
 */
#include "store/StoreButtons.h"

#include <algorithm>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/UILabel.h"
#include "round/DataManager.h"
#include "store/GameProduct.h"
#include "store/StoreManager.h"
#include "store/StoreUIManager.h"

namespace sh {

void BtnSelectProduct::Start() {
    product = GetComponent<GameProduct>();
}

void BtnSelectProduct::OnClick() {
    if (product) StoreManager::SelectProduct(product.get());
}

void BtnNormalSoccer::Awake() {
    product = GetComponent<GameProduct>();
    if (!product) return;
    // Written before Buy, which therefore already finds the owned flag set.
    PlayerPrefs::SetInt(product->OwnedKey(), 1);
    product->Buy();
}

void BtnNormalSoccer::OnClick() {
    if (product) StoreManager::SelectProduct(product.get());
}

void BtnBuy::OnEnable() {
    GameProduct* selected = StoreManager::SelectedProduct();
    if (!selected || selected->Bought()) gameObject().SetActive(false);
}

void BtnBuy::Start() {
    if (!StoreManager::SelectedProduct()) gameObject().SetActive(false);
}

void BtnBuy::OnClick() {
    GameProduct* selected = StoreManager::SelectedProduct();
    if (!selected) return;
    // The handle can tell after Buy whether the product still exists; the raw pointer could not.
    Handle<GameProduct> keep(selected);
    selected->Buy();
    // Selecting again after a successful purchase takes the owned path in SelectProduct: the item
    // is equipped and the buy button hidden.
    if (keep) StoreManager::SelectProduct(keep.get());
}

void BtnItemSoccer::OnClick() {
    StoreUIManager::ShowSoccerPanel();
}

void BtnItemGloves::OnClick() {
    StoreUIManager::ShowGlovesPanel();
}

void DisplayTotalCoins::Awake() {
    Update();
}

void DisplayTotalCoins::Update() {
    if (!label) return;
    std::string text = std::to_string(std::max(0, DataManager::totalCoins));
    if (label->text != text) label->text = std::move(text);
}

}  // namespace sh
