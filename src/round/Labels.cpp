#include "round/Labels.h"

#include "round/GameManager.h"

namespace sh {

void LabelReady::OnEnable() { GameManager::EnterGameState(GameState::PlayAnimation); }

void LabelReady::OnDestroy() {}

void LabelGo::OnDestroy() { GameManager::EnterGameState(GameState::Playing); }

}  // namespace sh
