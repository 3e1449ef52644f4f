/*
 * Lights join a shared list when built and leave it when destroyed; main() returns the
 * earliest-built one that is active and enabled.
 */
#include "platform/render/Light.h"

#include <algorithm>

#include "platform/engine/Statics.h"

namespace sh {

SH_REGISTER_STATICS(&RenderSettings::Reset);

Light::Light() {
    all_.push_back(this);
}

Light::~Light() {
    all_.erase(std::remove(all_.begin(), all_.end(), this), all_.end());
}

Light* Light::main() {
    for (Light* l : all_) {
        if (l->isActiveAndEnabled()) return l;
    }
    return nullptr;
}

}  // namespace sh
