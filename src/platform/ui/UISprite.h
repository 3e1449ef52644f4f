#pragma once
#include <string>

#include "platform/ui/UIWidget.h"

namespace sh {

// Solid: a flat rectangle of `color`. Rounded: the same with rounded corners. Texture: the picture
// registered under `spriteName` in UISpriteAtlas, tinted by `color`.
enum class UISpriteKind { Solid, Rounded, Texture };

class UISprite : public UIWidget {
  public:
    std::string spriteName;
    UISpriteKind kind = UISpriteKind::Solid;
    float cornerRadius = 12.0f;  // UI units, Rounded only

    // Native size from the atlas and unit scale, so one sprite pixel is one UI unit. A sprite the
    // atlas does not know keeps its size.
    void MakePixelPerfect();
};

}  // namespace sh
