#include "ball/Player.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace sh {

void PlayerAnimation::Start() {
    if (playOnStart) Play();
}

void PlayerAnimation::Play() {
    playing_ = true;
    time_ = 0.0f;
    Pose();
    // The kicker leaves once the ball is on its way; the spawner never removes it.
    CancelInvoke("Remove");
    Invoke("Remove", removeAfter, [this] { Destroy(&gameObject().transform().root().gameObject()); });
}

void PlayerAnimation::Update() {
    if (!playing_) return;
    time_ += Time::deltaTime;
    Pose();
}

namespace {
// Joints only swing about x (the arms also open about z): the turns about those axes alone,
// instead of the three a full set of angles multiplies together.
Quaternion AboutX(float degrees) {
    const float half = degrees * Mathf::Deg2Rad * 0.5f;
    return Quaternion(std::cos(half), std::sin(half), 0.0f, 0.0f);
}
void Swing(const Handle<GameObject>& joint, float degrees) {
    if (joint) joint->transform().SetLocalRotation(AboutX(degrees));
}
void Swing(const Handle<GameObject>& joint, float degreesX, float degreesZ) {
    if (!joint) return;
    const float half = degreesZ * Mathf::Deg2Rad * 0.5f;
    joint->transform().SetLocalRotation(AboutX(degreesX) * Quaternion(std::cos(half), 0.0f, 0.0f, std::sin(half)));
}
// Smooth 0 to 1 as t goes from a to b.
float Ease(float a, float b, float t) {
    const float x = Mathf::Clamp01((t - a) / (b - a));
    return x * x * (3.0f - 2.0f * x);
}
}  // namespace

// Run-up strides, a wind-up in the last steps, the strike at `kickTime` (when the ball leaves)
// and a follow-through after it. Angles about x: positive swings a limb forward, toward the goal.
void PlayerAnimation::Pose() {
    const float run = Mathf::Clamp01(time_ / kickTime);
    if (body)
        body->transform().SetLocalPosition(Mathf::LerpUnclamped(0.0f, 1.0f, run) * (runTo - runFrom) + runFrom);
    constexpr float kWindUp = 0.3f, kStrike = 0.1f;
    const float windStart = kickTime - kWindUp;
    // Strides while running, fading as the kick is set up.
    const float stride = std::sin(time_ * 16.0f) * (1.0f - Ease(windStart - 0.1f, windStart + 0.1f, time_));
    const float after = time_ - kickTime;
    float hip, bend;
    if (time_ < kickTime - kStrike) {
        const float w = Ease(windStart, kickTime - kStrike, time_);
        hip = Mathf::Lerp(stride * 30.0f, -55.0f, w);
        bend = Mathf::Lerp(-20.0f - std::max(0.0f, stride) * 40.0f, -95.0f, w);
    } else if (after < 0.0f) {
        const float s = Ease(kickTime - kStrike, kickTime, time_);
        hip = Mathf::Lerp(-55.0f, 40.0f, s);
        bend = Mathf::Lerp(-95.0f, -5.0f, s);
    } else {
        const float up = Ease(0.0f, 0.2f, after), down = Ease(0.35f, 0.9f, after);
        hip = Mathf::Lerp(Mathf::Lerp(40.0f, 80.0f, up), 0.0f, down);
        bend = Mathf::Lerp(-5.0f, -10.0f, down);
    }
    Swing(leg, hip);
    Swing(knee, bend);
    // The standing leg plants beside the ball for the kick.
    const float plant = Ease(windStart, kickTime, time_);
    Swing(standLeg, Mathf::Lerp(-stride * 30.0f, 8.0f, plant));
    Swing(standKnee, Mathf::Lerp(-20.0f - std::max(0.0f, -stride) * 40.0f, -15.0f, plant));
    // Leaning into the run, back at the strike; the arms swing against the legs, then open for balance.
    const float strike = Ease(windStart, kickTime, time_) * (1.0f - Ease(0.3f, 0.9f, after));
    Swing(trunk, Mathf::Lerp(8.0f, -12.0f, strike));
    Swing(armL, Mathf::Lerp(stride * 35.0f, 30.0f, strike), Mathf::Lerp(-8.0f, -60.0f, strike));
    Swing(armR, Mathf::Lerp(-stride * 35.0f, -25.0f, strike), Mathf::Lerp(8.0f, 30.0f, strike));
}

void Player::PlayAnim() {
    if (playerAnimation) playerAnimation->Play();
}

}  // namespace sh
