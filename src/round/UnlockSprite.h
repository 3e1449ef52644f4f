#pragma once
#include "platform/engine/Component.h"

namespace sh {

// On the unlock and money banners: when the banner goes, play resumes through Ready and Go.
class UnlockSprite : public Component {
  public:
    void OnDestroy() override;
};

// A banner removed on its own, not with its scene: only then does it chain the next one.
bool BannerEndsOnItsOwn(const Component& banner);
// ...and only while its round still runs.
bool BannerChainsOn(const Component& banner);

}  // namespace sh
