#include "ball/HintPoint.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/render/Renderer.h"

namespace sh {

void HintPoint::Start() {
    renderers_ = gameObject().GetComponentsInChildren<Renderer>(true);
    for (Renderer* r : renderers_) baseAlpha_.push_back(r->material().GetColor("_Color").a);
    ApplyAlpha(0.0f);
    World::Current().DestroyAfter(&gameObject(), kLifetime);
}

void HintPoint::Update() {
    age_ += Time::deltaTime;
    ApplyAlpha(AlphaAt(age_));
}

float HintPoint::AlphaAt(float seconds) {
    if (seconds < kFadeIn) return Mathf::Clamp01(seconds / kFadeIn);
    return 1.0f - Mathf::Clamp01((seconds - kFadeOutDelay) / kFadeOut);
}

void HintPoint::ApplyAlpha(float factor) {
    for (size_t i = 0; i < renderers_.size(); ++i) {
        Color c = renderers_[i]->material().GetColor("_Color");
        c.a = baseAlpha_[i] * factor;
        renderers_[i]->material().SetColor("_Color", c);
    }
}

}  // namespace sh
