/*
 * Enabling Ready enters PlayAnimation, destroying it shows Go, and destroying Go enters Playing.
 */
#include "round/Labels.h"

#include "feedback/Display.h"
#include "round/GameManager.h"

namespace sh {

void LabelReady::OnEnable() {
    GameManager::EnterGameState(GameState::PlayAnimation);
}

void LabelReady::OnDestroy() {
    Display::ShowGo(-240);
}

void LabelGo::OnDestroy() {
    GameManager::EnterGameState(GameState::Playing);
}

}  // namespace sh
