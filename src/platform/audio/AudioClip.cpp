#include "platform/audio/AudioClip.h"

#include <utility>

namespace sh {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      sampleRate_(sampleRate > 0 ? sampleRate : 44100) {}

AudioClipRef MakeClip(std::string name, std::vector<float> samples, int sampleRate) {
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples), sampleRate);
}

}  // namespace sh
