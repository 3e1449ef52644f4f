#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sh {

class UIWidget;

// A bar filled from the left: the foreground widget's width is `value` times its full width (the
// width it had when it was attached).
class UIProgressBar : public Component {
  public:
    float value() const { return value_; }
    void SetValue(float v);  // clamped to 0..1

    void SetForeground(UIWidget* widget);
    UIWidget* foreground() const { return foreground_.get(); }
    float fullWidth() const { return fullWidth_; }

    void Start() override;

  private:
    void Apply();
    Handle<UIWidget> foreground_;
    float fullWidth_ = 0.0f;
    float value_ = 1.0f;
};

}  // namespace sh
