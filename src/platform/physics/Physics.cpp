/*
 * Keeps one 32-bit ignore mask per layer and bumps a version on each mask write, which makes
 * PhysicsWorld rebuild its objects at its next step.
 */
#include "platform/physics/Physics.h"

#include <string>

#include "platform/engine/Debug.h"
#include "platform/engine/Statics.h"

namespace sh {
namespace {
bool ValidLayer(int layer) {
    return layer >= 0 && layer < Physics::kLayerCount;
}
}  // namespace

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) {
        Debug::LogError("IgnoreLayerCollision: layers must be 0 to 31, got " + std::to_string(layer1) +
                        " and " + std::to_string(layer2));
        return;
    }
    const auto a = static_cast<size_t>(layer1), b = static_cast<size_t>(layer2);
    if (ignore) {
        // Both rows change so either argument order agrees: ignoring 3 and 5 sets bit 5 in row 3
        // and bit 3 in row 5.
        ignoreMask_[a] |= 1u << b;
        ignoreMask_[b] |= 1u << a;
    } else {
        ignoreMask_[a] &= ~(1u << b);
        ignoreMask_[b] &= ~(1u << a);
    }
    ++matrixVersion_;
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    // An out-of-range layer reads as not ignored, so LayersCollide returns true for it.
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) return false;
    return (ignoreMask_[static_cast<size_t>(layer1)] >> layer2) & 1u;
}

void Physics::ResetState() {
    gravity = Vector3(0.0f, -9.81f, 0.0f);
    ignoreMask_.fill(0);
    // Bumped, not zeroed: a world that last saw 0 would miss the reset.
    ++matrixVersion_;
}

SH_REGISTER_STATICS(&Physics::ResetState);

}  // namespace sh
