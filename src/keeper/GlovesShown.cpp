/*
 * Collects the renderers once, then after each frame's updates compares the game state with what
 * is shown and switches them only on a change.
 */
#include "keeper/GlovesShown.h"

#include "platform/engine/GameObject.h"
#include "platform/render/Renderer.h"
#include "round/GameManager.h"

namespace sh {

void GlovesShown::Start() {
    for (Renderer* r : gameObject().GetComponentsInChildren<Renderer>(true)) renderers_.push_back(r);
    if (shadow)
        if (auto* r = shadow->GetComponent<Renderer>()) renderers_.push_back(r);
}

void GlovesShown::LateUpdate() {
    const GameState s = GameManager::currentState;
    const bool inRound = s == GameState::Playing || s == GameState::PlayAnimation || s == GameState::Pause;
    // Until known_ is set, shown_ is only a default, so the first pass applies the state even when
    // both agree.
    if (!known_ || inRound != shown_) Set(inRound);
}

void GlovesShown::Set(bool on) {
    known_ = true;
    shown_ = on;
    for (const Handle<Renderer>& r : renderers_)
        if (r && r->enabled() != on) r->SetEnabled(on);
}

}  // namespace sh
