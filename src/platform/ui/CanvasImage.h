#pragma once
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/render/Rect.h"
#include "platform/render/Texture.h"

namespace sh {

// A sprite over part of a texture, as the engine's own UI layer shows it.
struct Sprite {
    TextureRef texture;
    Rect rect;                  // in texture pixels
    Vector2 pivot{0.5f, 0.5f};  // fraction of the rectangle
    float pixelsPerUnit = 100.0f;
};
using SpriteRef = std::shared_ptr<const Sprite>;

// The image element of the engine's own UI layer: shows a sprite through the UISprite on the same
// object, fitted inside `maxWidth` x `maxHeight` UI units with its proportions kept.
class CanvasImage : public Component {
  public:
    float maxWidth = 800.0f;
    float maxHeight = 450.0f;

    const SpriteRef& sprite() const { return sprite_; }
    void SetSprite(SpriteRef sprite);

    void Awake() override;

  private:
    void Apply();
    SpriteRef sprite_;
    std::string atlasName_;
};

}  // namespace sh
