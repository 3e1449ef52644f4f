/*
 * Maps a tween's time fraction to its eased progress, clamping input outside 0 to 1.
 */
#include "platform/tween/Ease.h"

#include <cmath>

namespace sh {

float Evaluate(Ease ease, float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuadratic:
            return t * t;
        case Ease::OutQuartic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u * u;
        }
        case Ease::InOutSine:
            return 0.5f * (1.0f - std::cos(3.14159265358979f * t));
        case Ease::OutExpo:
        case Ease::Default:
            break;
    }
    // Halfway this gives 1 - 2^-5, about 0.969. Near the end it only approaches 0.999, so the
    // exact 1 comes from the check at the top.
    return 1.0f - std::pow(2.0f, -10.0f * t);
}

}  // namespace sh
