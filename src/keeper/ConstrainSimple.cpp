#include "keeper/ConstrainSimple.h"

namespace sh {

void ConstrainSimple::Awake() {
    if (target) lastTargetPosition_ = target->transform().position();
}

void ConstrainSimple::LateUpdate() {
    if (target) {
        const Vector3 p = target->transform().position();
        if (p != lastTargetPosition_) {
            transform().SetPosition(Vector3(p.x, lockY ? 0.0f : p.y, p.z));
            lastTargetPosition_ = p;
        }
    }
    transform().SetRotation(kIdentity);
}

}  // namespace sh
