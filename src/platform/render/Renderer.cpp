#include "platform/render/Renderer.h"

namespace sh {

// The list mirrors the renderers that exist, so it needs no reset between apps: it empties itself
// as the objects of an app are destroyed.
Renderer::Renderer() : index_(all_.size()) {
    // Room for a scene's worth at once, so an effect made in the middle of a round does not grow it.
    if (all_.capacity() == 0) all_.reserve(1024);
    all_.push_back(this);
}

Renderer::~Renderer() {
    Renderer* last = all_.back();
    all_[index_] = last;
    last->index_ = index_;
    all_.pop_back();
}

}  // namespace sh
