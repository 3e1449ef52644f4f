#pragma once
// The round's feedback effects: a ring at the gloves on a catch, a spark on a block, a ripple on the
// goal line for a goal, and the trail of special kicks.
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"

namespace sh::effects {

PrefabRef CatchRing();
PrefabRef BlockSpark();
PrefabRef GoalRipple();
// The three effects a ball sets off, made once per ball template.
struct BallEffects {
    PrefabRef catchRing = CatchRing();
    PrefabRef blockSpark = BlockSpark();
    PrefabRef goalRipple = GoalRipple();
};

// The trail and the watcher that sets the effects off, on a ball object.
void AddBallFeedback(GameObject& ball, const BallEffects& fx);

}  // namespace sh::effects
