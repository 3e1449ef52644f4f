/*
 * Start copies the scene's camera into a static, which lets the static Shake work without an
 * instance; before that, Shake does nothing.
 */
#include "keeper/CameraManager.h"

#include "platform/engine/Statics.h"
#include "platform/tween/Tween.h"

namespace sh {

void CameraManager::Start() {
    MainCamera = mainCamera;
}

void CameraManager::Shake(float v, float time, float delayTime) {
    if (!MainCamera) return;
    Tween::ShakePosition(*MainCamera, Vector3(v, v, 0.0f), time, delayTime);
}

void CameraManager::ResetStatics() {
    MainCamera = nullptr;
}

SH_REGISTER_STATICS(&CameraManager::ResetStatics);

}  // namespace sh
