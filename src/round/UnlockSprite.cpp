#include "round/UnlockSprite.h"

#include "ads/AD.h"
#include "feedback/Display.h"
#include "platform/engine/GameObject.h"
#include "round/GameManager.h"

namespace sh {

bool BannerEndsOnItsOwn(const Component& banner) {
    for (const Transform* t = banner.transform().parent(); t; t = t->parent()) {
        if (t->gameObject().isDestroying()) return false;
    }
    return true;
}

bool BannerChainsOn(const Component& banner) {
    if (!BannerEndsOnItsOwn(banner)) return false;
    // A round that ended meanwhile (the main menu, game over) takes its banners with it.
    return GameManager::currentState == GameState::Playing ||
           GameManager::currentState == GameState::PlayAnimation;
}

void UnlockSprite::OnDestroy() {
    if (!BannerChainsOn(*this)) return;
    if (AD* ad = AD::Instance()) ad->ShowFullScreenAD();
    Display::ShowReady(-240);
}

}  // namespace sh
