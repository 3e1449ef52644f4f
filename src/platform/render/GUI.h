#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Rect.h"

namespace sh {

// The immediate GUI used from OnGUI: rectangles in pixels from the top left of the screen. Calls
// are recorded for the frame they are made in; a window draws them over everything else.
class GUI {
  public:
    struct LabelCall {
        Rect rect;
        std::string text;
        Color color;
        int fontSize;
    };

    static void Label(const Rect& position, std::string_view text);

    static inline Color color{1.0f};
    static inline int fontSize = 16;  // pixels

    // This frame's labels (the list starts afresh with the first call of a new frame).
    static const std::vector<LabelCall>& labels();
    static void ResetState();
};

}  // namespace sh
