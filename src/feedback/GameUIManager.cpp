/*
 * Pushes four game numbers into labels every frame, with two savings: a number's text is rebuilt
 * only on a change, and a label is written only when its text differs.
 */
#include "feedback/GameUIManager.h"

#include "feedback/LabelText.h"
#include "round/DataManager.h"

namespace sh {
namespace {

inline void Show(const Handle<UILabel>& label, const std::string& text) {
    if (UILabel* l = label.get()) SetLabelText(*l, text);
}

}  // namespace

void GameUIManager::Number::Make(int v) {
    // Also runs on first use, when text is still empty, so a starting value of 0 shows as "0".
    value = v;
    text = std::to_string(v);
}

void GameUIManager::Update() {
    Show(score, score_.Of(DataManager::score));
    Show(lives, lives_.Of(DataManager::lives));
    if (!coins.empty()) {
        const std::string& text = coins_.Of(DataManager::collectedCoins);
        for (const auto& l : coins) Show(l, text);
    }
    if (!totalCoins.empty()) {
        const std::string& text = totalCoins_.Of(DataManager::totalCoins);
        for (const auto& l : totalCoins) Show(l, text);
    }
}

}  // namespace sh
