/*
 * Each enable rewinds the clock and gathers the mesh renderers; each update then turns the elapsed
 * time into a progress that Apply maps to size and alpha. Renderers added under the object after
 * the enable are not faded.
 */
#include "feedback/EffectPulse.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/render/MeshRenderer.h"

namespace sh {

void EffectPulse::OnEnable() {
    elapsed_ = 0.0f;
    fewCount_ = 0;
    more_.clear();
    gameObject().ForEachComponentInChildren<MeshRenderer>([this](MeshRenderer& r) {
        if (fewCount_ < kInline) {
            few_[fewCount_++] = Handle<MeshRenderer>(&r);
        } else {
            more_.emplace_back(&r);
        }
    });
    Apply(0.0f);
}

float EffectPulse::progress() const {
    // Avoids dividing by zero: such a pulse ends at its first update, whatever its delay.
    if (life <= 0.0f) return 1.0f;
    // With life 0.5 and delay 0.2, 0.45 seconds elapsed gives 0.5; Apply then has the size three
    // quarters of the way and the alpha at half of startAlpha.
    return std::clamp((elapsed_ - delay) / life, 0.0f, 1.0f);
}

void EffectPulse::Update() {
    elapsed_ += Time::deltaTime;
    const float t = progress();
    Apply(t);
    if (t >= 1.0f && !gameObject().isDestroying()) Destroy(&gameObject());
}

void EffectPulse::Apply(float t) {
    // Eased out: quick to open, slow to settle, as a ripple spreads.
    const float e = 1.0f - (1.0f - t) * (1.0f - t);
    transform().SetLocalScale(Vector3(startScale + (endScale - startScale) * e));
    // Progress is 0 during the delay too, which alone would give full startAlpha, so the elapsed
    // time is tested to keep the flash hidden.
    const float alpha = elapsed_ < delay ? 0.0f : startAlpha * (1.0f - t);
    ForEachRenderer([alpha](MeshRenderer& r) {
        Color c = r.material().color();
        c.a = alpha;
        r.material().SetColor(c);
    });
}

template <class Fn>
void EffectPulse::ForEachRenderer(Fn&& fn) const {
    auto visit = [&fn](const Handle<MeshRenderer>& h) {
        if (MeshRenderer* r = h.get()) fn(*r);  // a renderer taken away before the flash ended
    };
    for (size_t i = 0; i < fewCount_; ++i) visit(few_[i]);
    for (const Handle<MeshRenderer>& h : more_) visit(h);
}

}  // namespace sh
