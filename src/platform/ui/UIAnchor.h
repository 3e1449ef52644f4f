#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace sh {

class UIRoot;

// Keeps its object at a point of the screen, so the UI follows the screen's edges instead of a
// fixed 16:9 frame: `anchor` is a fraction of the visible area ((0,0) bottom left, (0.5,0.5) the
// centre, (1,1) top right) and `offset` is added in UI units. The place is taken when the object
// wakes and again whenever the UI root is laid out anew (every change of the screen's size).
//
// For menu builders (any panel, any button added to a menu):
//     auto& a = go.AddComponent<UIAnchor>();
//     a.anchor = {0.0f, 1.0f};        // top left corner
//     a.offset = {130.0f, -70.0f};    // 130 units in from the left, 70 down from the top
//     a.Apply();                      // place it now, before a flying element remembers its place
// Anchor objects whose parent sits at the root's origin (a panel, the HUD), not objects inside a
// flying element. A UILayoutListener on the same object (a flying menu element) is handed the
// new place instead, so it keeps flying between the right places.
class UIAnchor : public Component {
  public:
    Vector2 anchor{0.5f, 0.5f};
    Vector2 offset{0.0f};
    // Another place while the screen is taller than wide, when `portrait` is set.
    bool portrait = false;
    Vector2 portraitAnchor{0.5f, 0.5f};
    Vector2 portraitOffset{0.0f};

    void SetPortrait(Vector2 a, Vector2 o) {
        portrait = true;
        portraitAnchor = a;
        portraitOffset = o;
    }

    void Awake() override;
    // Places the object now; does nothing before it is under a UI root.
    void Apply();
    // The place in the root's own space (UI units, origin at the screen's centre).
    Vector2 RootPoint(const UIRoot& root) const;
};

}  // namespace sh
