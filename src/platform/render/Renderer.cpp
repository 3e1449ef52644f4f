#include "platform/render/Renderer.h"

namespace sh {

// The list mirrors the renderers that exist, so it needs no reset between apps: it empties itself
// as the objects of an app are destroyed.
Renderer::Renderer() : index_(all_.size()) {
    all_.push_back(this);
}

Renderer::~Renderer() {
    Renderer* last = all_.back();
    all_[index_] = last;
    last->index_ = index_;
    all_.pop_back();
}

}  // namespace sh
