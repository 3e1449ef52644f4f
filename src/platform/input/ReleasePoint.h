#pragma once
#include <optional>

#include "platform/engine/Math.h"

namespace sh {

// Where a tap or a click ended this frame, in screen pixels: on a touch platform the first finger
// lifted, elsewhere the left mouse button's release. For dialogs that act on the release, as a
// button does.
std::optional<Vector2> ReleasePoint();

}  // namespace sh
