#include "keeper/GlovesRotate.h"

#include "keeper/AutoAdjust.h"
#include "platform/engine/Transform.h"

namespace sh {

void GlovesRotate::FixedUpdate() {
    // Xmax is 0 until the goal frame is fitted; there is no side to lean to before that.
    if (AutoAdjust::Xmax <= 0.0f) return;
    Transform& t = transform();
    const Vector3 e = t.eulerAngles();
    t.SetEulerAngles(Vector3(e.x, e.y, t.position().x / AutoAdjust::Xmax * -45.0f));
}

}  // namespace sh
