#pragma once
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace sh {

// The game's sounds, synthesized in code (the game ships no audio files). Each clip is made on first
// request and kept for the life of the process; the same clip comes back every time, sample for sample.
class SoundBank {
  public:
    static AudioClipRef Kick();
    static AudioClipRef ShoeKick();
    static AudioClipRef GloveHit();
    static AudioClipRef Catch();
    static AudioClipRef Boo();
    static AudioClipRef Cheer();
    static AudioClipRef Whistle();
    static AudioClipRef BuySuccessful();
    static AudioClipRef GetCoins();
    static AudioClipRef NotEnoughCoins();
    static AudioClipRef Goalpost();
    static AudioClipRef KickOut();
    static AudioClipRef SloganHold();
    static AudioClipRef SloganBlock();
    static AudioClipRef PanelFly();
    static AudioClipRef Logo();  // the jingle whose length is the logo screen's length

    // Every clip above, in that order.
    static std::vector<AudioClipRef> All();
};

}  // namespace sh
