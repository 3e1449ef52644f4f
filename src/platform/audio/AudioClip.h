#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sh {

// A sound in memory: mono float samples in [-1, 1] at a sample rate. Immutable once made, so the mixer's
// thread can read it while the game holds it.
class AudioClip {
  public:
    AudioClip(std::string name, std::vector<float> samples, int sampleRate);
    // A clip whose samples are made on first use; its length is known before. Headless runs, which
    // never hear a sound, never pay for making it.
    AudioClip(std::string name, int frames, int sampleRate, std::function<std::vector<float>()> generate);
    // A clip whose making can be spread over frames: `begin` starts a making and gives its step,
    // each call of which does a little of it and returns true once `out` holds the samples.
    using Step = std::function<bool(std::vector<float>& out)>;
    struct InPieces {};
    AudioClip(std::string name, int frames, int sampleRate, InPieces, std::function<Step()> begin);

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const;
    // The samples are there: samples() returns at once (made, or made when the clip was).
    bool ready() const { return (!generate_ && !begin_) || made_.load(std::memory_order_acquire); }
    // One piece of the making (all of it for a clip not made in pieces); true once it is made.
    bool MakeSome() const;
    bool madeInPieces() const { return static_cast<bool>(begin_); }
    int sampleRate() const { return sampleRate_; }
    int frames() const { return frames_; }
    float length() const { return static_cast<float>(frames_) / static_cast<float>(sampleRate_); }

  private:
    std::string name_;
    mutable std::vector<float> samples_;
    int frames_;
    int sampleRate_;
    std::function<std::vector<float>()> generate_;
    mutable std::once_flag generated_;
    std::function<Step()> begin_;
    mutable Step step_;  // the making under way
    mutable std::mutex making_;
    bool StepLocked() const;
    mutable std::atomic<bool> made_{false};
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

AudioClipRef MakeClip(std::string name, std::vector<float> samples, int sampleRate);

}  // namespace sh
