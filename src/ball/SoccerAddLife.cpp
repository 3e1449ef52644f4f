/*
 * Repeats the base catch conditions but has Catch add a life as well, and releases after 1 s
 * whatever the style.
 */
#include "ball/SoccerAddLife.h"

#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"

namespace sh {

void SoccerAddLife::ProcessHoldBall(Collider& other) {
    if (!other.gameObject().CompareTag("GoalHolder") || currentState != BallState::Moving) return;
    Catch(50, 5.0f, 5.0f, 1.0f, true, "Catch a Goal");
}

}  // namespace sh
