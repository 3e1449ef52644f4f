#include "ball/Player.h"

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

void PlayerAnimation::Pose() {
    const float run = Mathf::Clamp01(time_ / kickTime);
    if (body)
        body->transform().localPosition = Mathf::LerpUnclamped(0.0f, 1.0f, run) * (runTo - runFrom) + runFrom;
    if (leg) {
        // Back-swing during the last steps, strike at the kick, follow-through after it.
        const float swing =
            time_ < kickTime ? -40.0f * run * run : Mathf::Lerp(60.0f, 0.0f, (time_ - kickTime) / 0.6f);
        leg->transform().SetLocalEulerAngles(Vector3(swing, 0.0f, 0.0f));
    }
}

void Player::PlayAnim() {
    if (playerAnimation) playerAnimation->Play();
}

}  // namespace sh
