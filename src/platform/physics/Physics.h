#pragma once
#include <array>
#include <cstdint>

#include "platform/engine/Math.h"

namespace sh {

// Scene-wide physics settings: gravity and which layers may touch.
class Physics {
  public:
    static constexpr int kLayerCount = 32;

    // Read by the physics world before every step.
    static inline Vector3 gravity{0.0f, -9.81f, 0.0f};

    // Every pair of layers collides until told otherwise; the matrix is symmetric.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    static bool LayersCollide(int layer1, int layer2) { return !GetIgnoreLayerCollision(layer1, layer2); }

    // Bumped on every change, so the world knows to re-filter the pairs it already has.
    static uint32_t matrixVersion() { return matrixVersion_; }

    static void ResetState();

  private:
    static inline std::array<uint32_t, kLayerCount> ignoreMask_{};
    static inline uint32_t matrixVersion_ = 0;
};

}  // namespace sh
