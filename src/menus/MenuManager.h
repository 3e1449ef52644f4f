#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sh {

class PanelControl;

enum class MenuState {
    MainMenu,
    SettingsMenu,
    GameModeMenu,
    PauseMenu,
    GameOverMenu,
    GamePlayingMenu,
    LanguageModeMenu,
    StoreMenu,
    FreeCoinsMenu,
    DoubleRewardMenu,
    EmptyMenu
};

const char* ToString(MenuState state);

// Holds one panel per menu; the static EnterMenuState is the only way the screens change.
class MenuManager : public Component {
  public:
    // Scene data; any may be absent.
    Handle<PanelControl> mainMenu, gameModeMenu, settingsMenu, pauseMenu, playingMenu, gameOverMenu,
        languageMenu, storeMenu, freeCoinsMenu, doubleRewardMenu;

    static inline MenuState currentState = MenuState::MainMenu;
    static inline Handle<PanelControl> _mainMenu, _gameModeMenu, _settingsMenu, _pauseMenu, _playingMenu,
        _gameOverMenu, _languageMenu, _storeMenu, _freeCoinsMenu, _doubleRewardMenu;

    void Start() override;

    static void EnterMenuState(MenuState state);
    // For binding to a scene control (the quit dialog's "no").
    void EnterMainMenuStateNonStatic();

    static void ResetStatics();

  private:
    static void HideAll();
};

}  // namespace sh
