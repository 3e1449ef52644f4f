/*
 * Picks the sprite name from GameSettings::SoundOn every frame and assigns it only when it differs
 * from the one set.
 */
#include "feedback/SoundIcon.h"

#include "menus/GameSettings.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/UISprite.h"

namespace sh {

void SoundIcon::Update() {
    auto* sprite = GetComponent<UISprite>();
    if (!sprite) return;
    const std::string& want = GameSettings::SoundOn ? onSprite : offSprite;
    if (sprite->spriteName != want) sprite->spriteName = want;
}

}  // namespace sh
