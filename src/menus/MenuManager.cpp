/*
 * Switches between menu screens by hiding the panels that are showing and then showing the one for
 * the new state. Start copies the scene's panel handles into statics, so that any code can change
 * the menu without holding the manager. Until that copy is made, a state change is recorded but
 * finds no panel to show. The current state and the handles are shared by the whole program and
 * are cleared together on reset.
 */
#include "menus/MenuManager.h"

#include "menus/PanelControl.h"
#include "platform/engine/Statics.h"
#include "platform/engine/World.h"
#include "store/StoreUIManager.h"

namespace sh {

const char* ToString(MenuState state) {
    switch (state) {
        case MenuState::MainMenu:
            return "MainMenu";
        case MenuState::SettingsMenu:
            return "SettingsMenu";
        case MenuState::GameModeMenu:
            return "GameModeMenu";
        case MenuState::PauseMenu:
            return "PauseMenu";
        case MenuState::GameOverMenu:
            return "GameOverMenu";
        case MenuState::GamePlayingMenu:
            return "GamePlayingMenu";
        case MenuState::LanguageModeMenu:
            return "LanguageModeMenu";
        case MenuState::StoreMenu:
            return "StoreMenu";
        case MenuState::FreeCoinsMenu:
            return "FreeCoinsMenu";
        case MenuState::DoubleRewardMenu:
            return "DoubleRewardMenu";
        case MenuState::EmptyMenu:
            return "EmptyMenu";
    }
    // Reached only for a value outside the enumeration, as each enumerator returns above.
    return "Unknown";
}

void MenuManager::Start() {
    // Copied before the first menu is entered below, since EnterMenuState looks only at the
    // statics. Absent panels are copied too, which clears handles left from an earlier scene.
    _mainMenu = mainMenu;
    _gameModeMenu = gameModeMenu;
    _settingsMenu = settingsMenu;
    _pauseMenu = pauseMenu;
    _playingMenu = playingMenu;
    _gameOverMenu = gameOverMenu;
    _languageMenu = languageMenu;
    _storeMenu = storeMenu;
    _freeCoinsMenu = freeCoinsMenu;
    _doubleRewardMenu = doubleRewardMenu;
    const std::string& scene = SceneManager::activeSceneName();
    // In a scene with another name no menu is entered and currentState keeps its value.
    if (scene == "Game")
        EnterMenuState(MenuState::MainMenu);
    else if (scene == "Store")
        EnterMenuState(MenuState::StoreMenu);
}

void MenuManager::HideAll() {
    // A new panel must be added to this list, or it stays on screen when the state changes, and to
    // the one in ResetStatics.
    for (Handle<PanelControl>* p :
         {&_mainMenu, &_gameModeMenu, &_settingsMenu, &_pauseMenu, &_gameOverMenu, &_playingMenu,
          &_languageMenu, &_storeMenu, &_freeCoinsMenu, &_doubleRewardMenu}) {
        if (*p && (*p)->Showed()) (*p)->Hide();
    }
}

void MenuManager::EnterMenuState(MenuState state) {
    // Everything is hidden first, even when the state is unchanged, so entering the same menu
    // again hides and reshows its panel.
    HideAll();
    currentState = state;
    Handle<PanelControl> shown;
    switch (state) {
        case MenuState::MainMenu:
            shown = _mainMenu;
            break;
        case MenuState::SettingsMenu:
            shown = _settingsMenu;
            break;
        case MenuState::GameModeMenu:
            shown = _gameModeMenu;
            break;
        case MenuState::PauseMenu:
            shown = _pauseMenu;
            break;
        case MenuState::GameOverMenu:
            shown = _gameOverMenu;
            break;
        case MenuState::GamePlayingMenu:
            shown = _playingMenu;
            break;
        case MenuState::LanguageModeMenu:
            shown = _languageMenu;
            break;
        case MenuState::StoreMenu:
            // The store has a second step after its panel, so it returns before the common Show.
            // That step runs even when the store panel is absent.
            if (_storeMenu) _storeMenu->Show();
            StoreUIManager::ShowSoccerPanel();
            return;
        case MenuState::FreeCoinsMenu:
            shown = _freeCoinsMenu;
            break;
        case MenuState::DoubleRewardMenu:
            shown = _doubleRewardMenu;
            break;
        // The handle stays empty, so all panels remain hidden, which leaves the screen free for
        // the quit dialog.
        case MenuState::EmptyMenu:
            break;
    }
    if (shown) shown->Show();
}

void MenuManager::EnterMainMenuStateNonStatic() {
    EnterMenuState(MenuState::MainMenu);
}

void MenuManager::ResetStatics() {
    currentState = MenuState::MainMenu;
    for (Handle<PanelControl>* p :
         {&_mainMenu, &_gameModeMenu, &_settingsMenu, &_pauseMenu, &_gameOverMenu, &_playingMenu,
          &_languageMenu, &_storeMenu, &_freeCoinsMenu, &_doubleRewardMenu}) {
        // The list holds pointers, so this empties the static handles themselves and not copies.
        p->reset();
    }
}

SH_REGISTER_STATICS(&MenuManager::ResetStatics);

}  // namespace sh
