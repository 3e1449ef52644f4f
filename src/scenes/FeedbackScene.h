#pragma once
#include "scenes/GameScene.h"

namespace sh {

// The floating-message templates and their anchor, the sound catalogue, the head-up display and the
// level bar. Creates the UI root when the scene has none yet.
void BuildFeedback(World& world, GameSceneRefs& refs);
// Only the floating messages and the sound catalogue (the Store scene has no head-up display).
void BuildMessagesAndSounds(World& world, GameSceneRefs& refs);

}  // namespace sh
