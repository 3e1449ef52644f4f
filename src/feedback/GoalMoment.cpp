/*
 * Runs two short effects on unscaled time, so the game's time scale does not slow them. In both, a
 * negative time_ means idle: Play, or a drop in lives, sets it to zero, Update advances it and
 * derives the animation from it, then puts it back to -1 at the end. Play is static and reaches
 * the scene's component through current_, which Awake sets and OnDestroy clears.
 */
#include "feedback/GoalMoment.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "round/DataManager.h"

namespace sh {

void GoalMoment::Play() {
    GoalMoment* m = current_;
    if (!m || !m->isActiveAndEnabled()) return;
    if (!m->net) m->net = GameObject::Find("BackNet");
    // The rest position is taken only while idle. During a run the net is already pushed out, and
    // a second goal would save that offset as its rest.
    if (m->net && m->time_ < 0.0f) m->netRest_ = m->net->transform().localPosition();
    m->time_ = 0.0f;
    m->Show(true);
}

void GoalMoment::Awake() {
    current_ = this;
    Show(false);
}

void GoalMoment::OnDestroy() {
    // A newer instance may have replaced this one in Awake; its pointer must survive.
    if (current_ == this) current_ = nullptr;
}

void GoalMoment::Show(bool on) {
    for (GameObject* go : {word ? &word->gameObject() : nullptr, flash ? &flash->gameObject() : nullptr})
        if (go && go->activeSelf() != on) go->SetActive(on);
}

void GoalMoment::Update() {
    if (time_ < 0.0f) return;
    time_ += Time::unscaledDeltaTime;
    const float t = time_;
    if (t >= duration) {
        time_ = -1.0f;
        Show(false);
        if (net) net->transform().SetLocalPosition(netRest_);
        return;
    }
    if (flash) {
        Color c = flash->color;
        // Falls from 0.7 to nothing at 0.6 s: at 0.3 s it is 0.35.
        c.a = 0.7f * std::max(0.0f, 1.0f - t / 0.6f);
        flash->color = c;
    }
    if (word) {
        // Slammed on large (still inside an upright phone in every language), settling, then fading out.
        const float s = t < 0.12f ? 1.6f - 0.6f * (t / 0.12f) : 1.0f + 0.08f * std::exp(-8.0f * (t - 0.12f));
        word->transform().SetLocalScale(Vector3(s));
        Color c = word->color;
        // Opaque until 0.35 s remain, so with a duration of 1.2 s the fade starts at 0.85 s.
        c.a = std::clamp((duration - t) / 0.35f, 0.0f, 1.0f);
        word->color = c;
    }
    if (net) {
        // Out at once, then a damped swing back.
        const float push =
            netPush * (1.0f - std::exp(-40.0f * t)) * std::exp(-4.5f * t) * std::cos(10.0f * t);
        net->transform().SetLocalPosition(netRest_ + Vector3(0.0f, 0.0f, -push));
    }
}

void HeartLoss::Start() {
    lives_ = DataManager::lives;
    if (ghost) ghost->gameObject().SetActive(false);
}

void HeartLoss::Update() {
    const int lives = DataManager::lives;
    if (lives < lives_) {
        time_ = 0.0f;
        if (ghost) ghost->gameObject().SetActive(true);
    }
    // Stored every frame, so one loss starts the ghost once and a gained life starts nothing.
    lives_ = lives;
    if (heart) {
        const Color want = lives > 0 ? Color(1.0f) : Color(0.35f, 0.35f, 0.4f, 0.8f);
        if (heart->color != want) heart->color = want;
    }
    if (time_ < 0.0f || !ghost) return;
    time_ += Time::unscaledDeltaTime;
    const float k = std::min(time_ / duration, 1.0f);
    ghost->transform().SetLocalScale(Vector3(1.0f + 1.6f * k));
    ghost->color = Color(1.0f, 0.3f + 0.5f * k, 0.3f + 0.5f * k, 1.0f - k);
    if (k >= 1.0f) {
        time_ = -1.0f;
        ghost->gameObject().SetActive(false);
    }
}

}  // namespace sh
