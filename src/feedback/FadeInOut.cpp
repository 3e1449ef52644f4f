/*
 * Starts a pair of delayed tweens per effect, one in and one out, and leaves the rest to the tween
 * library. The whole-object version fades alpha directly; the tint versions get a color at each
 * step and hand it to the virtual TweenColor, so the trail class adds its own material to the base
 * class's work.
 */
#include "feedback/FadeInOut.h"

#include "platform/engine/GameObject.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/tween/Tween.h"

namespace sh {
namespace {

TweenParams Timed(float duration, float delay) {
    TweenParams p;
    p.time = duration;
    p.delay = delay;
    return p;
}

const Color kClear{0.5f, 0.5f, 0.5f, 0.0f};
const Color kHalf{0.5f, 0.5f, 0.5f, 0.5f};

}  // namespace

void FadeInOut::Start() {
    Tween::FadeFrom(gameObject(), 0.0f, Timed(fadeInDuration, fadeInTime));
    Tween::FadeTo(gameObject(), 0.0f, Timed(fadeOutDuration, fadeOutTime));
}

void FadeInOutParticle::Start() {
    // The tween may outlive this component, so the callback holds a handle and tests it before
    // each call.
    Handle<FadeInOutParticle> self = this;
    auto update = [self](const Color& c) {
        if (self) self->TweenColor(c);
    };
    Tween::ValueColor(gameObject(), kClear, kHalf, Timed(fadeInDuration, fadeInTime), update);
    Tween::ValueColor(gameObject(), kHalf, kClear, Timed(fadeOutDuration, fadeOutTime), update);
}

void FadeInOutParticle::TweenColor(const Color& c) {
    if (auto* ps = GetComponent<ParticleSystem>()) {
        if (auto* r = ps->GetComponent<ParticleSystemRenderer>()) r->material().SetColor("_TintColor", c);
    }
    if (auto* r = GetComponent<Renderer>()) r->material().SetColor("_TintColor", c);
}

void FadeInOutTrail::Start() {
    // Set before the base Start creates the tweens, whose callback reaches the override that reads
    // trail.
    trail = GetComponent<TrailRenderer>();
    FadeInOutParticle::Start();
}

void FadeInOutTrail::TweenColor(const Color& c) {
    FadeInOutParticle::TweenColor(c);
    if (TrailRenderer* t = trail.get()) t->material().SetColor("_TintColor", c);
}

}  // namespace sh
