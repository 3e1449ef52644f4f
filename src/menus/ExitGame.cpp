#include "menus/ExitGame.h"

#include "menus/LanguageSelect.h"
#include "menus/MenuManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/input/Input.h"
#include "round/GameManager.h"
#include "services/ServicesBackKey.h"

namespace sh {

void ExitGame::Update() {
    if (!Input::GetKeyDown(KeyCode::Escape)) return;
    if (LanguageSelect::TakesBackKey()) return;  // it closes the selection, nothing more
    // So do the services' dialogs.
    if (ServicesBackKey::TakesBackKey()) return;
    if (GameManager::currentState == GameState::Playing) {
        GameManager::EnterGameState(GameState::Pause);
        MenuManager::EnterMenuState(MenuState::PauseMenu);
    }
    // Tested after the pause above, so a back key that pauses does not also offer to quit.
    if (GameManager::currentState == GameState::NotStart) {
        MenuManager::EnterMenuState(MenuState::EmptyMenu);
        if (quitcanvas) quitcanvas->SetActive(true);
    }
}

// The farewell video comes with the advert manager; until then the game quits at once, as it
// does when no video can be shown.
void ExitGame::DoQuit() {
    Application::Quit();
}

void ExitGame::GetButtonClick(std::string_view button) {
    if (button != "Yes" && button != "是") return;
    Debug::Log("ExitGame::GetButtonClick::DoQuit");
    DoQuit();
}

}  // namespace sh
