/*
 * Holds the current game state, broadcasts each change of it and counts the seconds spent in
 * Playing. EnterGameState stores the new state before it calls the listeners, so code they run
 * already reads it from currentState. Reset runs the resets of the current mode's manager and of
 * DataManager, sets the time to zero and removes the tagged labels.
 */
#include "round/GameManager.h"

#include <cstdio>
#include <string>

#include "ball/SoccerManagerArcade.h"
#include "ball/SoccerManagerEndless.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/sdk/Analytics.h"
#include "round/DataManager.h"

namespace sh {

void GameManager::Start() {
    EnterGameState(GameState::NotStart);
}

void GameManager::Update() {
    if (currentState != GameState::Playing) return;
    playingTime += Time::deltaTime;
    AddGameAnalytics();
}

void GameManager::AddGameAnalytics() {
    // Strictly past the mark: with the mark at 60, a playingTime of 60.0 sends nothing and 60.01
    // sends "Endless:PlayTime60", then the mark moves to 120.
    if (DataManager::mode != GameMode::Endless || !(targetTimeForAnalytics < playingTime)) return;
    char id[48];  // on the stack: a round sends this every minute
    std::snprintf(id, sizeof id, "Endless:PlayTime%d", static_cast<int>(targetTimeForAnalytics));
    Analytics::NewDesignEvent(id);
    targetTimeForAnalytics += 60.0f;
}

void GameManager::EnterGameState(GameState state) {
    currentState = state;
    // With no listeners the log line is skipped too.
    if (OnEnterState.empty()) return;
    OnEnterState.Invoke(state);
    Debug::Log(std::string("Enter Game State") + ToString(state));
}

void GameManager::Reset() {
    if (DataManager::mode == GameMode::Arcade)
        SoccerManagerArcade::Reset();
    else
        SoccerManagerEndless::Reset();
    DataManager::Reset();
    playingTime = 0.0f;
    ClearAllLabelSprite();
}

void GameManager::ClearAllLabelSprite() {
    for (GameObject* go : GameObject::FindGameObjectsWithTag("LabelSprite")) Destroy(go);
}

void GameManager::ResetStatics() {
    OnEnterState.Clear();
    currentState = GameState::NotStart;
    playingTime = 0.0f;
}

SH_REGISTER_STATICS(&GameManager::ResetStatics);

}  // namespace sh
