#include "feedback/GameUIManager.h"

#include "platform/ui/UILabel.h"
#include "round/DataManager.h"

namespace sh {
namespace {

// Written only when the label shows something else, so an unchanged number costs a compare.
void Show(const Handle<UILabel>& label, const std::string& text) {
    if (UILabel* l = label.get(); l && l->text != text) l->text = text;
}

}  // namespace

const std::string& GameUIManager::Number::Of(int v) {
    if (text.empty() || v != value) {
        value = v;
        text = std::to_string(v);
    }
    return text;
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
