#include "round/LevelUpSprite.h"

#include "feedback/Display.h"
#include "round/GameManager.h"
#include "round/LevelManager.h"
#include "round/UnlockSprite.h"

namespace sh {

void LevelUpSprite::OnEnable() {
    GameManager::EnterGameState(GameState::PlayAnimation);
}

void LevelUpSprite::OnDestroy() {
    // The level and its coins were saved when earned; the banner only tells of them.
    if (!BannerChainsOn(*this)) return;
    const int level = LevelManager::CurrentLevel;
    if (level % 2 == 1 && level < 13)
        Display::ShowUnlock(-240, (level - 1) / 2);
    else
        Display::ShowMoneyUnlock(-240, level * 30);
}

}  // namespace sh
