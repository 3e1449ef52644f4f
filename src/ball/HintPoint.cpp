/*
 * Fades a mark in and out by scaling the alpha of its renderers. Start records their alphas and
 * hides the mark; Update then ages it and applies the factor from AlphaAt to the recorded alphas,
 * so the scaling never compounds from frame to frame.
 */
#include "ball/HintPoint.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/render/Renderer.h"

namespace sh {

void HintPoint::Start() {
    Collect(gameObject());
    // Must follow Collect, which would otherwise record the zeroed alphas as the base and keep the
    // mark invisible.
    ApplyAlpha(0.0f);
    World::Current().DestroyAfter(&gameObject(), kLifetime);
}

void HintPoint::Update() {
    age_ += Time::deltaTime;
    ApplyAlpha(AlphaAt(age_));
}

// Example: 0.1 s gives 0.1 / 0.2 = 0.5; 0.7 s gives 1 - (0.7 - 0.2) / 1.0 = 0.5; from 1.2 s on it
// is 0.
float HintPoint::AlphaAt(float seconds) {
    if (seconds < kFadeIn) return Mathf::Clamp01(seconds / kFadeIn);
    return 1.0f - Mathf::Clamp01((seconds - kFadeOutDelay) / kFadeOut);
}

// Every renderer of the mark and its children, inactive ones too, in the order they are found.
void HintPoint::Collect(const GameObject& go) {
    for (const auto& c : go.components()) {
        auto* r = dynamic_cast<Renderer*>(c.get());
        if (!r) continue;
        const Faded f{r, r->material().GetColor("_Color").a};
        if (fewCount_ < kInline) {
            few_[fewCount_++] = f;
        } else {
            more_.push_back(f);
        }
    }
    for (const Transform* child : go.transform().children()) Collect(child->gameObject());
}

void HintPoint::ApplyAlpha(float factor) {
    auto apply = [factor](const Faded& f) {
        Renderer* r = f.renderer.get();
        if (!r) return;  // a child taken away before the mark went
        Color c = r->material().GetColor("_Color");
        c.a = f.baseAlpha * factor;
        r->material().SetColor("_Color", c);
    };
    for (size_t i = 0; i < fewCount_; ++i) apply(few_[i]);
    for (const Faded& f : more_) apply(f);
}

}  // namespace sh
