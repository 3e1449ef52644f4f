/*
 * Sizes an object from the current run of catches each time it is enabled, through its
 * ScaleOnEnable or, without one, directly.
 */
#include "feedback/ComboGrow.h"

#include <algorithm>

#include "feedback/ScaleOnEnable.h"
#include "platform/engine/GameObject.h"
#include "round/DataManager.h"

namespace sh {

float ComboGrow::ScaleFor(int combo) const {
    // With the default step, a run of 4 gives 1.3; runs of 0 and 1 both give 1.
    return std::min(1.0f + step * static_cast<float>(std::max(combo - 1, 0)), maxScale);
}

void ComboGrow::OnEnable() {
    const float k = ScaleFor(Combo::count);
    if (auto* grow = GetComponent<ScaleOnEnable>()) {
        if (!based_) baseFrom_ = grow->from;
        based_ = true;
        grow->from = baseFrom_ * k;
        grow->to = Vector3(k);
        transform().SetLocalScale(grow->from);
    } else {
        transform().SetLocalScale(Vector3(k));
    }
}

}  // namespace sh
