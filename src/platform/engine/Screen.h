#pragma once

namespace sh {

// The drawable size in pixels (headless: the size the app was created with).
struct Screen {
    static inline int width = 1920;
    static inline int height = 1080;
    static inline float dpi = 96.0f;
};

}  // namespace sh
