/*
 * Shows a sprite through the UISprite on the same object, registering its texture in the atlas
 * under a name belonging to this image.
 */
#include "platform/ui/CanvasImage.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UISpriteAtlas.h"

namespace sh {
namespace {
int g_nextImage = 0;
}

void CanvasImage::Awake() {
    // SetSprite may run before Awake, so whichever comes first picks the name; later calls keep
    // it.
    if (atlasName_.empty()) atlasName_ = "canvas-image-" + std::to_string(g_nextImage++);
    Apply();
}

void CanvasImage::SetSprite(SpriteRef sprite) {
    sprite_ = std::move(sprite);
    if (atlasName_.empty()) atlasName_ = "canvas-image-" + std::to_string(g_nextImage++);
    Apply();
}

void CanvasImage::Apply() {
    UISprite* s = GetComponent<UISprite>();
    if (!s) return;
    if (!sprite_ || !sprite_->texture || sprite_->rect.width <= 0.0f || sprite_->rect.height <= 0.0f) {
        s->kind = UISpriteKind::Solid;
        s->spriteName.clear();
        return;
    }
    UISpriteAtlas::SetTexture(atlasName_, sprite_->texture);
    s->spriteName = atlasName_;
    s->kind = UISpriteKind::Texture;
    // The smaller ratio fits both limits and keeps the proportions: 200 by 100 within 100 by 100
    // becomes 100 by 50. Smaller sprites are enlarged.
    const float scale = std::min(maxWidth / sprite_->rect.width, maxHeight / sprite_->rect.height);
    s->width = sprite_->rect.width * scale;
    s->height = sprite_->rect.height * scale;
}

}  // namespace sh
