/*
 * Switches the store between its two tabs and refreshes the read-outs every frame. Awake copies
 * the scene handles into statics, because the tab buttons call static functions that have no
 * instance to ask. Showing a tab hides all four panels, turns on its own two, sets the state in
 * StoreManager and then refreshes the product text.
 */
#include "store/StoreUIManager.h"

#include <algorithm>
#include <string>

#include "menus/MyI2Localize.h"
#include "platform/engine/Statics.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "round/DataManager.h"
#include "store/StoreManager.h"

namespace sh {
namespace {
// The label is written only when the text differs, so the per-frame calls from Update leave an
// unchanged label alone.
void SetText(UILabel* label, std::string text) {
    if (label && label->text != text) label->text = std::move(text);
}
void SetActive(const Handle<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
void SetSprite(const Handle<UISprite>& s, const char* name) {
    if (s) s->spriteName = name;
}
}  // namespace

void StoreUIManager::Awake() {
    _itemSoccerBG = itemSoccerBG;
    _itemGlovesBG = itemGlovesBG;
    _panelBall = panelBall;
    _panelEffect = panelEffect;
    _panelGloves = panelGloves;
    _panelPlayer = panelPlayer;
}

void StoreUIManager::Update() {
    if (maxLife) {
        std::string text = MyI2Localize::Localize("Max Life");
        // The translation decides where the number goes: "Lives {0}" with 5 lives becomes "Lives
        // 5". A text without the placeholder is shown as it stands.
        if (auto at = text.find("{0}"); at != std::string::npos)
            text.replace(at, 3, std::to_string(DataManager::maxLives));
        SetText(maxLife.get(), std::move(text));
    }
    if (lives) SetText(lives.get(), "Lives: " + std::to_string(DataManager::lives));
    for (const Handle<UILabel>& c : coins)
        if (c) SetText(c.get(), "Coins: " + std::to_string(DataManager::collectedCoins));
    // A balance below zero is never shown.
    if (totalCoins) SetText(totalCoins.get(), std::to_string(std::max(0, DataManager::totalCoins)));
}

// Clears both tabs first, so that the caller only has to switch on its own panels and highlight.
void StoreUIManager::HideAllPanels() {
    for (const Handle<GameObject>* p : {&_panelBall, &_panelEffect, &_panelGloves, &_panelPlayer})
        SetActive(*p, false);
    SetSprite(_itemSoccerBG, "Itemtype_Deselected");
    SetSprite(_itemGlovesBG, "Itemtype_Deselected");
}

void StoreUIManager::ShowSoccerPanel() {
    HideAllPanels();
    SetSprite(_itemSoccerBG, "Itemtype_Selected");
    SetActive(_panelBall, true);
    SetActive(_panelEffect, true);
    // Set before Refresh, which keeps the present clones; the state takes effect at the next
    // rebuild.
    StoreManager::state = StoreState::Soccer;
    StoreManager::Refresh();
}

void StoreUIManager::ShowGlovesPanel() {
    HideAllPanels();
    SetSprite(_itemGlovesBG, "Itemtype_Selected");
    SetActive(_panelGloves, true);
    SetActive(_panelPlayer, true);
    StoreManager::state = StoreState::Gloves;
    StoreManager::Refresh();
}

void StoreUIManager::ResetStatics() {
    _itemSoccerBG.reset();
    _itemGlovesBG.reset();
    _panelBall.reset();
    _panelEffect.reset();
    _panelGloves.reset();
    _panelPlayer.reset();
}

SH_REGISTER_STATICS(&StoreUIManager::ResetStatics);

}  // namespace sh
