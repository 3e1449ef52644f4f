#pragma once

namespace sh {

class GLRenderer;

// Draws the UI toolkit's widgets (sprites and labels under each UIRoot) in screen space.
struct UIDrawer {
    static void Draw(GLRenderer& gl, int width, int height);
};

}  // namespace sh
