#pragma once
#include "platform/engine/Math.h"

namespace sh {

// A component that keeps world positions of its own (a menu element remembers where it shows and
// where it hides) and must hear when the UI is laid out again: the screen changed size, or an
// anchor on its object found it a new place.
class UILayoutListener {
  public:
    virtual ~UILayoutListener() = default;
    // The anchor's new place for the object, in its parent's space: where it is shown from now on.
    virtual void MoveShownPlace(const Vector3& localPosition) = 0;
    // After every anchor under the root has moved: recompute what depends on world positions.
    virtual void OnLayoutChanged() = 0;
};

}  // namespace sh
