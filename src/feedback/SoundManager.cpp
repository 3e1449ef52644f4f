/*
 * Lets other code play an effect without holding the SoundManager object. Awake copies the scene's
 * audio sources into static handles, and the static Play methods work on those copies; a handle
 * with no source behind it makes the call do nothing. All effects but the kick-out restart from
 * the beginning when asked for again.
 */
#include "feedback/SoundManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Statics.h"

namespace sh {
namespace {

// From the beginning, cutting off the same sound if it still plays.
void Restart(const Handle<AudioSource>& source) {
    AudioSource* s = source.get();
    if (!s) return;
    if (s->isPlaying()) s->Stop();
    s->Play();
}

}  // namespace

// Until this has run, the Play methods have no sources from this object. A second SoundManager
// that wakes replaces all fourteen handles with its own.
void SoundManager::Awake() {
    KickSound = kickSound;
    KickShoeSound = kickShoeSound;
    HitGlove = hitGlove;
    HoldSound = holdSound;
    BooSound = booSound;
    CheerSound = cheerSound;
    WhitsleSound = whitsleSound;
    BuySuccessfulSound = buySuccessfulSound;
    GetCoinsSound = getCoinsSound;
    NotEnoughCoinsSound = notEnoughCoinsSound;
    HitGoalpostSound = hitGoalpostSound;
    KickoutSound = kickoutSound;
    SloganHoldSound = sloganHoldSound;
    SloganBlockSound = sloganBlockSound;
}

void SoundManager::PlayKickSound() {
    Restart(KickSound);
}
void SoundManager::PlayKickShoeSound() {
    Restart(KickShoeSound);
}
void SoundManager::PlayHitGlove() {
    Restart(HitGlove);
}
void SoundManager::PlayHoldSound() {
    Restart(HoldSound);
}
void SoundManager::PlayBooSound() {
    Restart(BooSound);
}
void SoundManager::PlayCheerSound() {
    Restart(CheerSound);
}
void SoundManager::PlayWhitsleSound() {
    Restart(WhitsleSound);
}
void SoundManager::PlayBuySuccessfulSound() {
    Restart(BuySuccessfulSound);
}
void SoundManager::PlayGetCoinsSound() {
    Restart(GetCoinsSound);
}
void SoundManager::PlayNotEnoughCoinsSound() {
    Restart(NotEnoughCoinsSound);
}
void SoundManager::PlayHitGoalpostSound() {
    Restart(HitGoalpostSound);
}
void SoundManager::PlaySloganHoldSound() {
    Restart(SloganHoldSound);
}
void SoundManager::PlaySloganBlockSound() {
    Restart(SloganBlockSound);
}

// Balls going out often come in bunches: let the first kick-out sound run its course.
void SoundManager::PlayKickoutSound() {
    AudioSource* s = KickoutSound.get();
    // A call made while the sound plays is dropped, not queued.
    if (s && !s->isPlaying()) s->Play();
}

void SoundManager::ResetStatics() {
    // Must name every static handle that Awake fills: one left out would carry over the reset and
    // still refer to a source from before it.
    for (Handle<AudioSource>* h : {&KickSound, &KickShoeSound, &HitGlove, &HoldSound, &BooSound, &CheerSound,
                                   &WhitsleSound, &BuySuccessfulSound, &GetCoinsSound, &NotEnoughCoinsSound,
                                   &HitGoalpostSound, &KickoutSound, &SloganHoldSound, &SloganBlockSound}) {
        h->reset();
    }
}

SH_REGISTER_STATICS(&SoundManager::ResetStatics);

}  // namespace sh
