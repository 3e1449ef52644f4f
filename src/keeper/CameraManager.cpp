#include "keeper/CameraManager.h"

#include "platform/engine/Statics.h"

namespace sh {

void CameraManager::Start() {
    MainCamera = mainCamera;
}

void CameraManager::Shake(float v, float time, float delayTime) {
    if (!MainCamera) return;
    // TODO(keeper): position shake from the tween package once it is in the tree.
    (void)v;
    (void)time;
    (void)delayTime;
}

void CameraManager::ResetStatics() {
    MainCamera = nullptr;
}

SH_REGISTER_STATICS(&CameraManager::ResetStatics);

}  // namespace sh
