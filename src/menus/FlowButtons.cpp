/*
 * Click handlers that move the player between menus, play and pause, pairing a game state change
 * with the screen that belongs to it. The game state is set first and the menu second, and both
 * mode buttons share one start routine. The store and back buttons load a scene instead.
 */
#include "menus/FlowButtons.h"

#include "feedback/Display.h"
#include "menus/LanguageSelect.h"
#include "menus/MenuManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/sdk/Analytics.h"
#include "round/DataManager.h"
#include "round/GameManager.h"

namespace sh {
namespace {

constexpr float kReadyHeight = -240.0f;

void StartMode(GameMode mode, const char* event) {
    // Stored before Playing is entered, so whatever that state change runs can already read the
    // chosen mode.
    DataManager::mode = mode;
    GameManager::EnterGameState(GameState::Playing);
    MenuManager::EnterMenuState(MenuState::GamePlayingMenu);
    Display::ShowReady(kReadyHeight);
    Analytics::NewDesignEvent(event);
}

}  // namespace

void BtnArcade::OnClick() {
    StartMode(GameMode::Arcade, "Arcade:Start");
}

void BtnEndless::OnClick() {
    StartMode(GameMode::Endless, "Endless:Start");
}

void BtnPause::OnClick() {
    // A second tap, or a tap during the Ready banner, does nothing.
    if (GameManager::currentState != GameState::Playing) return;
    GameManager::EnterGameState(GameState::Pause);
    MenuManager::EnterMenuState(MenuState::PauseMenu);
}

void BtnResume::OnClick() {
    GameManager::EnterGameState(GameState::Playing);
    MenuManager::EnterMenuState(MenuState::GamePlayingMenu);
}

void BtnRestart::OnClick() {
    GameManager::Reset();
    // Going through NotStart means Playing is entered from there, whatever state the click found,
    // whereas resume enters it directly.
    GameManager::EnterGameState(GameState::NotStart);
    GameManager::EnterGameState(GameState::Playing);
    MenuManager::EnterMenuState(MenuState::GamePlayingMenu);
    Analytics::NewDesignEvent("Restart");
}

void BtnMainMenu::OnClick() {
    GameManager::EnterGameState(GameState::NotStart);
    MenuManager::EnterMenuState(MenuState::MainMenu);
}

void BtnBack::OnClick() {
    SceneManager::LoadScene("Game");
}

void BtnStore::OnClick() {
    Analytics::NewDesignEvent("Click:Store");
    SceneManager::LoadScene("Store");
}

void BtnSetting::OnClick() {
    // Without a selection in the handle the click does nothing.
    if (languageSelect) languageSelect->gameObject().SetActive(true);
}

}  // namespace sh
