/*
 * Finds at most one release position in the frame state that Input::BeginFrame sets; after
 * Input::TakeFrame there is none, and a canceled touch does not count.
 */
#include "platform/input/ReleasePoint.h"

#include "platform/engine/Application.h"
#include "platform/input/Input.h"

namespace sh {

std::optional<Vector2> ReleasePoint() {
    if (Application::IsTouchPlatform()) {
        for (int i = 0; i < Input::touchCount(); ++i) {
            const Touch& t = Input::GetTouch(i);
            if (t.phase == TouchPhase::Ended) return t.position;
        }
    } else if (Input::GetMouseButtonUp(0)) {
        const Vector3 m = Input::mousePosition();
        return Vector2(m.x, m.y);
    }
    return std::nullopt;
}

}  // namespace sh
