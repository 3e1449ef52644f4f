/*
 * Adds to its own copy of the starting angles, so the transform's angles are not read back after
 * Start.
 */
#include "feedback/Rotate.h"

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace sh {

void Rotate::Start() {
    angle = transform().eulerAngles();
}

void Rotate::Update() {
    angle.y += 100.0f * Time::deltaTime;
    transform().SetEulerAngles(angle);
}

}  // namespace sh
