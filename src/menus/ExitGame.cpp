#include "menus/ExitGame.h"

#include "ads/AD.h"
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

// A farewell video, then the quit; with no advert manager there is nothing to wait for.
void ExitGame::DoQuit() {
    if (AD* ad = AD::Instance())
        ad->ShowRewardVideoAndExit();
    else
        Application::Quit();
}

void ExitGame::GetButtonClick(std::string_view button) {
    if (button != "Yes" && button != "是") return;
    Debug::Log("ExitGame::GetButtonClick::DoQuit");
    DoQuit();
}

}  // namespace sh
