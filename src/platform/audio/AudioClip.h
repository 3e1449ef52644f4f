#pragma once
#include <memory>
#include <string>
#include <vector>

namespace sh {

// A sound in memory: mono float samples in [-1, 1] at a sample rate. Immutable once made, so the mixer's
// thread can read it while the game holds it.
class AudioClip {
  public:
    AudioClip(std::string name, std::vector<float> samples, int sampleRate);

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const { return samples_; }
    int sampleRate() const { return sampleRate_; }
    int frames() const { return static_cast<int>(samples_.size()); }
    float length() const { return static_cast<float>(samples_.size()) / static_cast<float>(sampleRate_); }

  private:
    std::string name_;
    std::vector<float> samples_;
    int sampleRate_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

AudioClipRef MakeClip(std::string name, std::vector<float> samples, int sampleRate);

}  // namespace sh
