#pragma once
#include "platform/engine/Component.h"

namespace sh {

enum class Version { KorvaneGames = 0, Nimbrel = 1, KorvaneGamesChina = 2, Amazon = 3, Mac = 4 };

// Stand-in for the advert manager while it is being written on its own branch: only what the
// services read.
class AD : public Component {
  public:
    static AD* Instance();  // the live manager, or nullptr when none exists
    static inline bool bannerShowed = false;
    static inline bool hideAdmob = false;
    static inline bool removeAD = false;
    static inline Version adVersion = Version::KorvaneGames;
    void RemoveAD();
};

}  // namespace sh
