#pragma once

namespace sh {

// Shapes of a tween's progress over its time. Default is OutExpo: it starts fast and settles
// gently, which suits counters and bars that should react at once and not overshoot.
enum class Ease { Linear, InQuadratic, OutQuartic, OutExpo, InOutSine, Default };

// The eased fraction for a time fraction t in [0, 1]; exactly 0 at 0 and 1 at 1.
float Evaluate(Ease ease, float t);

}  // namespace sh
