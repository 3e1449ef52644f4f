/*
 * Awake records where the target stands, so following begins with the target's first move away
 * from there.
 */
#include "keeper/ConstrainSimple.h"

#include "keeper/Follow.h"

namespace sh {

void ConstrainSimple::Awake() {
    if (target) lastTargetPosition_ = target->transform().position();
}

void ConstrainSimple::LateUpdate() {
    keeper::FollowTarget(transform(), target.get(), lockY, lastTargetPosition_);
}

}  // namespace sh
