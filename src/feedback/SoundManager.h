#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sh {

class AudioSource;

// The catalogue of the game's fourteen sound effects, played with one static call each.
class SoundManager : public Component {
  public:
    // Scene data: the audio sources.
    Handle<AudioSource> kickSound, kickShoeSound, hitGlove, holdSound, booSound, cheerSound, whitsleSound,
        buySuccessfulSound, getCoinsSound, notEnoughCoinsSound, hitGoalpostSound, kickoutSound,
        sloganHoldSound, sloganBlockSound;

    void Awake() override;

    static void PlayKickSound();
    static void PlayKickShoeSound();
    static void PlayHitGlove();
    static void PlayHoldSound();
    static void PlayBooSound();
    static void PlayCheerSound();
    static void PlayWhitsleSound();
    static void PlayBuySuccessfulSound();
    static void PlayGetCoinsSound();
    static void PlayNotEnoughCoinsSound();
    static void PlayHitGoalpostSound();
    static void PlayKickoutSound();
    static void PlaySloganHoldSound();
    static void PlaySloganBlockSound();

    static void ResetStatics();

    // The sources as published when the object is created.
    static inline Handle<AudioSource> KickSound, KickShoeSound, HitGlove, HoldSound, BooSound, CheerSound,
        WhitsleSound, BuySuccessfulSound, GetCoinsSound, NotEnoughCoinsSound, HitGoalpostSound, KickoutSound,
        SloganHoldSound, SloganBlockSound;
};

}  // namespace sh
