/*
 * Keeps a clip's samples, either given whole or made when first needed. A generator clip is filled
 * by one call_once inside samples(), while a clip in pieces holds a step that MakeSome() advances
 * once per call and samples() runs to its end. Both kinds set made_ last, with release order, so a
 * thread that sees ready() return true can read the samples without a lock.
 */
#include "platform/audio/AudioClip.h"

#include <utility>

namespace sh {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      frames_(static_cast<int>(samples_.size())),
      sampleRate_(sampleRate > 0 ? sampleRate : 44100) {}

AudioClip::AudioClip(std::string name, int frames, int sampleRate,
                     std::function<std::vector<float>()> generate)
    : name_(std::move(name)),
      frames_(frames > 0 ? frames : 0),
      sampleRate_(sampleRate > 0 ? sampleRate : 44100),
      generate_(std::move(generate)) {}

AudioClip::AudioClip(std::string name, int frames, int sampleRate, InPieces, std::function<Step()> begin)
    : name_(std::move(name)),
      frames_(frames > 0 ? frames : 0),
      sampleRate_(sampleRate > 0 ? sampleRate : 44100),
      begin_(std::move(begin)) {}

// The caller holds making_, which guards step_ and samples_; that lock already orders the threads,
// so a relaxed read of made_ is enough.
bool AudioClip::StepLocked() const {
    if (made_.load(std::memory_order_relaxed)) return true;
    if (!step_) step_ = begin_();
    if (!step_(samples_)) return false;
    step_ = nullptr;
    // Pads with silence or cuts to the promised length: 990 samples made for 1000 frames gain 10
    // zeros. The mixer indexes by the data's size but ends voices by frames(), so the two must
    // agree.
    samples_.resize(static_cast<size_t>(frames_), 0.0f);
    made_.store(true, std::memory_order_release);
    return true;
}

bool AudioClip::MakeSome() const {
    if (ready()) return true;
    if (!begin_) {
        samples();
        return true;
    }
    std::lock_guard lock(making_);
    return StepLocked();
}

const std::vector<float>& AudioClip::samples() const {
    if (begin_) {
        // The mixer's thread may ask while the game's frames are making it: the rest is made at once.
        if (!made_.load(std::memory_order_acquire)) {
            std::lock_guard lock(making_);
            while (!StepLocked()) {
            }
        }
        return samples_;
    }
    if (generate_) {
        // The mixer's thread may be the first to ask.
        std::call_once(generated_, [this] {
            samples_ = generate_();
            samples_.resize(static_cast<size_t>(frames_), 0.0f);
            made_.store(true, std::memory_order_release);
        });
    }
    return samples_;
}

AudioClipRef MakeClip(std::string name, std::vector<float> samples, int sampleRate) {
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples), sampleRate);
}

}  // namespace sh
