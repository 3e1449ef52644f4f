#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace sh {

// Makes a floating message bigger the longer the run of catches: its ScaleOnEnable grows to
// 1 + `step` per catch beyond the first, up to `maxScale`.
class ComboGrow : public Component {
  public:
    float step = 0.1f;
    float maxScale = 1.8f;

    void OnEnable() override;

    // The size for a run of `combo` catches.
    float ScaleFor(int combo) const;

  private:
    bool based_ = false;
    Vector3 baseFrom_{0.0f};  // the template's own start, so showing it again does not compound
};

}  // namespace sh
