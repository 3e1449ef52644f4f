#include "round/UnlockSprite.h"

#include "ads/AD.h"
#include "feedback/Display.h"
#include "platform/engine/GameObject.h"

namespace sh {

bool BannerEndsOnItsOwn(const Component& banner) {
    for (const Transform* t = banner.transform().parent(); t; t = t->parent()) {
        if (t->gameObject().isDestroying()) return false;
    }
    return true;
}

void UnlockSprite::OnDestroy() {
    if (!BannerEndsOnItsOwn(*this)) return;
    if (AD* ad = AD::Instance()) ad->ShowFullScreenAD();
    Display::ShowReady(-240);
}

}  // namespace sh
