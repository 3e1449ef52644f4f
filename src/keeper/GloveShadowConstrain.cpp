/*
 * Start looks up the object tagged Gloves, replacing any target set before, and LateUpdate follows
 * it once it moves.
 */
#include "keeper/GloveShadowConstrain.h"

#include "keeper/Follow.h"

namespace sh {

void GloveShadowConstrain::Start() {
    target = GameObject::FindWithTag("Gloves");
    if (target) lastTargetPosition_ = target->transform().position();
}

void GloveShadowConstrain::LateUpdate() {
    keeper::FollowTarget(transform(), target.get(), lockY, lastTargetPosition_);
}

}  // namespace sh
