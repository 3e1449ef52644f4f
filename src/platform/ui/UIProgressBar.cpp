/*
 * Scales the foreground widget's width by the clamped value, starting from the remembered full
 * width so that repeated changes don't compound.
 */
#include "platform/ui/UIProgressBar.h"

#include "platform/engine/Math.h"
#include "platform/ui/UIWidget.h"

namespace sh {

void UIProgressBar::SetValue(float v) {
    value_ = Mathf::Clamp01(v);
    Apply();
}

void UIProgressBar::SetForeground(UIWidget* widget) {
    foreground_ = widget;
    // The widget must be at full width here; Apply narrows it next.
    fullWidth_ = widget ? widget->width : 0.0f;
    Apply();
}

void UIProgressBar::Start() {
    Apply();
}

void UIProgressBar::Apply() {
    if (UIWidget* w = foreground_.get()) w->width = fullWidth_ * value_;
}

}  // namespace sh
