/*
 * Starts a round directly: the mode is stored before the Playing state is entered, then the ready
 * display and the start event follow.
 */
#include "app/Flow.h"

#include "feedback/Display.h"
#include "platform/sdk/Analytics.h"
#include "round/DataManager.h"
#include "round/GameManager.h"

namespace sh {

void PressModeButton(GameMode mode) {
    DataManager::mode = mode;
    GameManager::EnterGameState(GameState::Playing);
    Display::ShowReady(-240);
    Analytics::NewDesignEvent(mode == GameMode::Arcade ? "Arcade:Start" : "Endless:Start");
}

}  // namespace sh
