/*
 * Polls the shortcut key each frame while a static switch, shared by all instances, is on;
 * ResetState clears it.
 */
#include "startup/CheatMaster.h"

#include "platform/engine/Statics.h"
#include "platform/input/Input.h"
#include "round/DataManager.h"

namespace sh {

void CheatMaster::Update() {
    if (enabled && Input::GetKeyDown(KeyCode::F9)) DataManager::AddCoinAndEXP(99);
}

void CheatMaster::ResetState() {
    enabled = false;
}

SH_REGISTER_STATICS(&CheatMaster::ResetState);

}  // namespace sh
