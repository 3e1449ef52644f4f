/*
 * Compares the ball's state in each LateUpdate with the one from the previous LateUpdate and turns
 * a change into an effect. The collision callback only records that the gloves were touched and
 * where; LateUpdate then decides whether that touch was a block and clears the record. Without a
 * Soccer on the same object, LateUpdate returns at once and nothing is shown.
 */
#include "feedback/BallFeedback.h"

#include <algorithm>

#include "ball/Soccer.h"
#include "ball/SoccerShoe.h"
#include "feedback/EffectPulse.h"
#include "feedback/GoalMoment.h"
#include "keeper/CameraManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/render/TrailRenderer.h"
#include "round/DataManager.h"

namespace sh {

namespace {

Color TrailColor(BallStyle style) {
    switch (style) {
        case BallStyle::Banana:
            return {1.0f, 0.85f, 0.15f, 0.9f};
        case BallStyle::Thunder:
            return {0.45f, 0.75f, 1.0f, 0.9f};
        case BallStyle::CornerBall:
            return {0.35f, 1.0f, 0.45f, 0.9f};
        case BallStyle::ThreeBall:
            return {1.0f, 0.55f, 0.15f, 0.9f};
        case BallStyle::RealFake:
            return {0.8f, 0.45f, 1.0f, 0.9f};
        case BallStyle::Normal:
            break;
    }
    // Zero alpha keeps a plain ball's trail invisible.
    return {1.0f, 1.0f, 1.0f, 0.0f};
}

}  // namespace

void BallFeedback::Start() {
    soccer_ = GetComponent<Soccer>();
    if (trail) trail->emitting = false;
    // Taking the present state as the baseline means the state the ball starts in does not count
    // as a change.
    if (soccer_) last_ = soccer_->CurrentState();
}

void BallFeedback::OnCollisionEnter(const Collision& collision) {
    if (!collision.collider || !collision.collider->gameObject().CompareTag("Gloves")) return;
    touchedGloves_ = true;
    // A collision can report no contact points; the ball's own position then stands in.
    glovesContact_ = collision.contactCount() > 0 ? collision.GetContact(0).point : transform().position();
}

void BallFeedback::LateUpdate() {
    if (!soccer_) return;
    const BallState now = soccer_->CurrentState();
    if (now != last_) {
        if (last_ == BallState::Static && now == BallState::Moving) Kicked();
        if (last_ == BallState::Moving && now == BallState::Hold) Caught();
        // Going Out is a block only if the gloves were touched since the previous LateUpdate,
        // because the flag is cleared at the end of every pass.
        if (last_ == BallState::Moving && now == BallState::Out && touchedGloves_) Blocked();
        // Unlike the other cases, this one accepts any earlier state.
        if (now == BallState::Goal) WentIn();
        // The trail belongs to the flight only.
        if (trail && now != BallState::Moving) trail->emitting = false;
    }
    touchedGloves_ = false;
    last_ = now;
}

void BallFeedback::Kicked() {
    if (!trail || soccer_->Style() == BallStyle::Normal) return;
    const Color c = TrailColor(soccer_->Style());
    // The colour stays the same along the trail and only its alpha runs down to zero.
    trail->colorGradient = Gradient(c, Color(c.r, c.g, c.b, 0.0f));
    trail->Clear();
    trail->emitting = true;
}

// A count of 1 gives 1.0, 4 gives 1.36, and from 9 on it stays at 1.96.
void BallFeedback::Caught() {
    // A bigger ring for a longer run of catches.
    const float grow = 1.0f + 0.12f * static_cast<float>(std::min(std::max(Combo::count - 1, 0), 8));
    Vector3 at = transform().position();
    at.z += catchDepth;
    if (GameObject* ring = Instantiate(catchEffect, at)) {
        // The pulse reads endScale again on every update, so changing it after the ring is made
        // still takes effect.
        if (auto* pulse = ring->GetComponent<EffectPulse>()) pulse->endScale *= grow;
    }
}

// Called only while touchedGloves_ is set, so glovesContact_ holds a fresh point.
void BallFeedback::Blocked() {
    Instantiate(blockEffect, glovesContact_);
    CameraManager::Shake(blockShake, blockShakeTime, 0.0f);
}

void BallFeedback::WentIn() {
    // On the goal line where the ball crossed it: the ball is already nearer the camera.
    Vector3 at = transform().position();
    at.z = 0.0f;
    Instantiate(goalEffect, at);
    // A shoe in the net costs nothing: no moment for it.
    if (!dynamic_cast<SoccerShoe*>(soccer_.get())) GoalMoment::Play();
}

}  // namespace sh
