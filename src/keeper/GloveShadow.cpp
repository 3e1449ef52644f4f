/*
 * Turns the height of the object tagged Gloves into the alpha of this object's material.
 */
#include "keeper/GloveShadow.h"

#include "platform/render/Renderer.h"

namespace sh {

void GloveShadow::Start() {
    gloves_ = GameObject::FindWithTag("Gloves");
    renderer_ = GetComponent<Renderer>();
}

void GloveShadow::Update() {
    if (!gloves_ || !renderer_) return;
    const float y = gloves_->transform().position().y;
    // At 2.35 the alpha is 0.15, at 0.3 it is 0.5.
    const float alpha = 0.15f + (Ymax - y) / (Ymax - Ymin) * 0.35f;
    if (alpha == alpha_) return;
    alpha_ = alpha;
    renderer_->material().SetColor("_Color", Color(1.0f, 1.0f, 1.0f, alpha));
}

}  // namespace sh
