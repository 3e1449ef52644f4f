#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"

namespace sh {

// Plays one clip at a time. Whether it is playing is measured on the real clock, so sounds run on
// while the game is paused (time scale near zero), the way menus and jingles expect.
class AudioSource : public Component {
  public:
    AudioClipRef clip;
    float volume = 1.0f;  // 0..1
    bool loop = false;
    float pitch = 1.0f;  // playback speed; the clip lasts length / pitch

    // From the beginning, also when already playing.
    void Play();
    void Stop();
    bool isPlaying() const;
    // Seconds played into the clip (wraps when looping); 0 when stopped.
    float time() const;

    void OnDisable() override;
    void OnDestroy() override;

  private:
    double Duration() const;
    bool playing_ = false;
    double startedAt_ = 0.0;
};

}  // namespace sh
