/*
 * Polls for F9 each frame and pays through DataManager when it is pressed.
 */
#include "startup/CheatMaster.h"

#include "platform/input/Input.h"
#include "round/DataManager.h"

namespace sh {

void CheatMaster::Update() {
    if (Input::GetKeyDown(KeyCode::F9)) DataManager::AddCoinAndEXP(99);
}

}  // namespace sh
