#include "round/LevelUpSprite.h"

#include "feedback/Display.h"
#include "platform/sdk/Analytics.h"
#include "round/DataManager.h"
#include "round/GameManager.h"
#include "round/LevelManager.h"
#include "round/UnlockSprite.h"

namespace sh {

void LevelUpSprite::OnEnable() {
    GameManager::EnterGameState(GameState::PlayAnimation);
}

void LevelUpSprite::OnDestroy() {
    // Going with its scene (a load, or the game closing) the banner starts no next one, but the
    // level's coins are still paid: the level itself is already saved.
    const bool onItsOwn = BannerEndsOnItsOwn(*this);
    const int level = LevelManager::CurrentLevel;
    if (level % 2 == 1 && level < 13) {
        if (onItsOwn) Display::ShowUnlock(-240, (level - 1) / 2);
        return;
    }
    const int reward = level * 30;
    if (onItsOwn) Display::ShowMoneyUnlock(-240, reward);
    DataManager::AddCoin(reward);
    Analytics::NewResourceEvent(ResourceFlow::Source, "coin", static_cast<float>(reward), "GamePlay",
                                "LevelUp");
}

}  // namespace sh
