/*
 * Tells whether a sound is playing from its start time on the real clock, without asking the
 * mixer, so the answer is the same with no device. Play and Stop also start and end the mixer's
 * voice. playing_ can stay true after the clip has run out; isPlaying() decides.
 */
#include "platform/audio/AudioSource.h"

#include <cmath>

#include "platform/audio/AudioMixer.h"
#include "platform/engine/App.h"
#include "platform/engine/Time.h"

namespace sh {

namespace {
constexpr float kMinPitch = 0.01f;
}

double AudioSource::Duration() const {
    if (!clip) return 0.0;
    // A 2 second clip at pitch 2 lasts 1 second. The floor keeps a pitch of 0 from dividing by
    // zero.
    return static_cast<double>(clip->length()) / std::max(pitch, kMinPitch);
}

void AudioSource::Play() {
    playing_ = clip != nullptr;
    startedAt_ = Time::realtimeSinceStartup;
    if (!App::HasCurrent()) return;
    AudioMixer& mixer = App::Current().Get<AudioMixer>();
    if (playing_) {
        mixer.Start(*this);
    } else {
        mixer.Stop(*this);
    }
}

void AudioSource::Stop() {
    if (!playing_) return;
    playing_ = false;
    // Active() makes no mixer, so a source can stop while the app is ending.
    if (AudioMixer* mixer = AudioMixer::Active()) mixer->Stop(*this);
}

bool AudioSource::isPlaying() const {
    if (!playing_ || !clip) return false;
    if (loop) return true;
    return Time::realtimeSinceStartup - startedAt_ < Duration();
}

float AudioSource::time() const {
    if (!isPlaying()) return 0.0f;
    double played = (Time::realtimeSinceStartup - startedAt_) * std::max(pitch, kMinPitch);
    if (loop && clip->length() > 0.0f) played = std::fmod(played, static_cast<double>(clip->length()));
    return static_cast<float>(played);
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace sh
