/*
 * Sizes a sprite from its atlas entry; an unknown name or a non-positive size keeps width and
 * height, but the scale is still reset.
 */
#include "platform/ui/UISprite.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/UISpriteAtlas.h"

namespace sh {

void UISprite::MakePixelPerfect() {
    if (const UISpriteAtlas::Entry* e = UISpriteAtlas::Find(spriteName); e && e->width > 0 && e->height > 0) {
        width = static_cast<float>(e->width);
        height = static_cast<float>(e->height);
    }
    transform().SetLocalScale(Vector3(1.0f));
}

}  // namespace sh
