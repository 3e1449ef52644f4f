#include "keeper/GlovesMove.h"

#include <algorithm>

#include "keeper/AutoAdjust.h"
#include "keeper/TouchManager.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "round/GameManager.h"

namespace sh {
namespace {
// The goal mouth the gloves may reach, and the camera-to-goal-plane distance.
constexpr float kDepth = 2.8f;
constexpr float kMinY = 0.3f;
constexpr float kMaxY = 2.35f;
constexpr float kPostMargin = 0.55f;
// The margin was set for a landscape phone (16:9, where Xmax is 2.16). On a narrower screen it
// shrinks with the goal, so the gloves still reach the posts of an upright phone's narrow goal.
constexpr float kLandscapeXmax = 0.45f * 2.7f * 16.0f / 9.0f;
}  // namespace

void GlovesMove::Start() {
    if (!collider_) collider_ = GetComponent<Collider>();
}

void GlovesMove::FixedUpdate() {
    if (TouchManager::touchCount == 0) return;
    const GameState s = GameManager::currentState;
    if (s != GameState::Playing && s != GameState::PlayAnimation) return;
    Camera* cam = Camera::main();
    if (!cam) return;
    const Vector3& touch = TouchManager::myTouch.touchPosition;
    const Vector3 w = cam->ScreenToWorldPoint(Vector3(touch.x, touch.y, kDepth));
    const float y = Mathf::Clamp(w.y + offset.y, kMinY, kMaxY);
    const float margin = kPostMargin * std::min(1.0f, AutoAdjust::Xmax / kLandscapeXmax);
    const float d = AutoAdjust::Xmax - margin;
    const float x = Mathf::Clamp(w.x + offset.x, -d, d);
    transform().SetPosition(Vector3(x, y, w.z));
}

void GlovesMove::CanBlock(bool can) {
    if (!collider_) collider_ = GetComponent<Collider>();
    if (collider_) collider_->SetTrigger(!can);
}

}  // namespace sh
