#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sh {

class AudioSource;
class UIProgressBar;

// Fills the logo screen's bar as its jingle plays: the screen lasts exactly as long as the sound.
class LoadingBar : public Component {
  public:
    Handle<AudioSource> source;
    Handle<UIProgressBar> bar;

    void Update() override;
};

}  // namespace sh
