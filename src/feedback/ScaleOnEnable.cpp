#include "feedback/ScaleOnEnable.h"

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace sh {

void ScaleOnEnable::OnEnable() {
    timer = 0.0f;
    transform().SetLocalScale(from);
}

void ScaleOnEnable::Update() {
    // The frame that passes `time` may overshoot a little; the next one settles on `to`.
    if (timer < time) {
        timer += Time::unscaledDeltaTime;
    } else {
        timer = time;
    }
    transform().SetLocalScale(from + (to - from) * (timer / time));
}

}  // namespace sh
