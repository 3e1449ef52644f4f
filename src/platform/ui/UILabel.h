#pragma once
#include <string>

#include "platform/render/TextRasterizer.h"
#include "platform/ui/UIWidget.h"

namespace sh {

enum class UILabelEffect { None, Shadow, Outline };
// What happens to text that does not fit the widget: shrink it, cut it off, grow the widget to the
// text, or grow only its height.
enum class UILabelOverflow { ShrinkContent, ClampContent, ResizeFreely, ResizeHeight };
enum class UILabelAlignment { Left, Center, Right };

// A line (or lines, split on '\n') of text. The drawer re-renders it only when `text` changes.
class UILabel : public UIWidget {
  public:
    std::string text;
    int fontSize = 32;  // UI units per line
    bool bold = false;
    UILabelEffect effect = UILabelEffect::None;
    Color effectColor{0.0f, 0.0f, 0.0f, 1.0f};
    Vector2 effectDistance{2.0f, 2.0f};  // UI units
    UILabelOverflow overflow = UILabelOverflow::ShrinkContent;
    UILabelAlignment alignment = UILabelAlignment::Center;
    // The drawer's record of the images it took for this label: its text at the asked size, and
    // (when that is too wide) at the size it shrank to.
    mutable TextRasterizer::Memo drawnText, shrunkText;
};

}  // namespace sh
