#pragma once
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sh {

class AudioSource;

// Holds the logo screen for as long as the logo sound plays, then loads the next scene once.
class LogoManager : public Component {
  public:
    Handle<AudioSource> myAudio;
    AudioClipRef logoSound;
    std::string nextLevelName;

    void Start() override;
    void Update() override;
};

}  // namespace sh
