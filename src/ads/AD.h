#pragma once
#include "platform/engine/Component.h"

namespace sh {

enum class Version { KorvaneGames = 0, Nimbrel = 1, KorvaneGamesChina = 2, Amazon = 3, Mac = 4 };

// The advert manager, as far as the store needs it: the live instance and the removal of adverts.
class AD : public Component {
  public:
    static AD* Instance();  // the live manager, or nullptr when none exists
    static inline bool bannerShowed = false;
    static inline bool hideAdmob = false;
    static inline bool removeAD = false;
    static inline Version adVersion = Version::KorvaneGames;

    void Awake() override;
    void OnDestroy() override;

    // Switches adverts off for good: saved, and the banner goes at once.
    void RemoveAD();

    static void ResetStatics();
};

}  // namespace sh
