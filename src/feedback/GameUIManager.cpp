#include "feedback/GameUIManager.h"

#include <string>

#include "platform/ui/UILabel.h"
#include "round/DataManager.h"

namespace sh {
namespace {

void SetNumber(const Handle<UILabel>& label, int value) {
    if (UILabel* l = label.get()) l->text = std::to_string(value);
}

}  // namespace

void GameUIManager::Update() {
    SetNumber(score, DataManager::score);
    SetNumber(lives, DataManager::lives);
    for (const auto& l : coins) SetNumber(l, DataManager::collectedCoins);
    for (const auto& l : totalCoins) SetNumber(l, DataManager::totalCoins);
}

}  // namespace sh
