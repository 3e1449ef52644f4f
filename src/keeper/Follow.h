#pragma once
// The follow step shared by the shadow and the effect followers.
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace sh::keeper {

// Moves `self` under the target only when the target has moved, and never lets `self` rotate.
inline void FollowTarget(Transform& self, const GameObject* target, bool lockY, Vector3& lastTargetPosition) {
    if (target) {
        const Vector3 p = target->transform().position();
        if (p != lastTargetPosition) {
            self.SetPosition(Vector3(p.x, lockY ? 0.0f : p.y, p.z));
            lastTargetPosition = p;
        }
    }
    self.SetRotation(kIdentity);
}

}  // namespace sh::keeper
