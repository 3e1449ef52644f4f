/*
 * Keeps one voice per started source and sums them into a mono stream. The game's thread adds,
 * removes and refreshes voices through Start, Stop and EndFrame, while the device's thread pulls
 * sound through Callback; mutex_ keeps the two apart. Callback first makes missing clips, then has
 * MixLocked fill scratch_ and copies each mono sample to every channel. MixInto runs the same
 * mixing straight into the caller's buffer.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Debug.h"

namespace sh {

namespace {
AudioMixer* g_active = nullptr;
constexpr size_t kVoiceReserve = 32;
constexpr float kKnee = 0.75f;

float Clamp01(float v) {
    return std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f);
}
}  // namespace

// Mixers form a chain: the newest becomes the active one, and its destructor hands the role back
// to the one before.
AudioMixer::AudioMixer(App& app) : previous_(g_active) {
    g_active = this;
    voices_.reserve(kVoiceReserve);
    master_ = Clamp01(AudioListener::volume);
    if (!app.options().headless) {
        if (deviceBackend.open) {
            deviceBackend.open(*this, false);
        } else {
            OpenDevice();  // says why it stays silent
        }
    }
}

AudioMixer::~AudioMixer() {
    // The device goes first, because its callback uses the voices and buffers that are destroyed
    // after this body.
    CloseDevice();
    if (g_active == this) g_active = previous_;
}

AudioMixer* AudioMixer::Active() {
    return g_active;
}

void AudioMixer::CopySettings(Voice& voice, const AudioSource& source) {
    voice.volume = Clamp01(source.volume);
    // The floor of 0.01 also catches zero and negative pitch, so a voice's position moves forward
    // with each sample and a voice that doesn't loop reaches its end.
    voice.pitch = std::isfinite(source.pitch) ? std::max(source.pitch, 0.01f) : 1.0f;
    voice.loop = source.loop;
}

void AudioMixer::Start(AudioSource& source) {
    std::lock_guard lock(mutex_);
    // Runs before the clip is checked, so starting a source with no clip or an empty one still
    // ends its old voice.
    std::erase_if(voices_, [&](const Voice& v) { return !v.source || v.source == &source; });
    if (!source.clip || source.clip->frames() == 0) return;
    Voice voice;
    voice.source = Handle<AudioSource>(&source);
    voice.clip = source.clip;
    CopySettings(voice, source);
    voices_.push_back(std::move(voice));
}

void AudioMixer::Stop(const AudioSource& source) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [&](const Voice& v) { return v.source.get() == &source; });
}

void AudioMixer::EndFrame() {
    master_ = Clamp01(AudioListener::volume);
    std::lock_guard lock(mutex_);
    // Without a device nothing consumes the voices, so they end with their source's real-time clock.
    const bool headless = device_ == 0;
    // Voices of destroyed sources must go before the next loop, which dereferences every source.
    std::erase_if(voices_, [&](const Voice& v) { return !v.source || (headless && !v.source->isPlaying()); });
    for (Voice& v : voices_) CopySettings(v, *v.source);
}

int AudioMixer::voiceCount() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(voices_.size());
}

float AudioMixer::SoftClip(float x) {
    // Untouched below the knee, then bent smoothly toward ±1 so loud overlaps never wrap or crackle.
    float a = std::fabs(x);
    if (a <= kKnee) return x;
    // At the knee the slope is 1, so the curve joins the straight part without a corner. An input
    // of 1.0 gives 0.75 + 0.25 * tanh(1), about 0.94.
    float bent = kKnee + (1.0f - kKnee) * std::tanh((a - kKnee) / (1.0f - kKnee));
    return std::copysign(bent, x);
}

void AudioMixer::MixInto(float* out, int frames) {
    if (!out || frames <= 0) return;
    master_ = Clamp01(AudioListener::volume);
    std::lock_guard lock(mutex_);
    MixLocked(out, frames, true);
}

// The caller holds mutex_.
void AudioMixer::MixLocked(float* out, int frames, bool makeClips) {
    std::fill(out, out + frames, 0.0f);
    for (Voice& v : voices_) {
        if (!makeClips && !v.clip->ready()) continue;
        const std::vector<float>& data = v.clip->samples();
        const double n = static_cast<double>(data.size());
        // Clip samples to advance per output sample: a 22050 Hz clip at pitch 1 moves by 0.5, so
        // every second output falls between two samples and is interpolated.
        const double step = static_cast<double>(v.clip->sampleRate()) / kSampleRate * v.pitch;
        for (int i = 0; i < frames; ++i) {
            if (v.position >= n) {
                if (!v.loop) break;
                // Keeps the overshoot so the loop stays in time: position 100.5 in a clip of 100
                // samples becomes 0.5. Start refuses clips of zero frames, so n is not zero here.
                v.position = std::fmod(v.position, n);
            }
            size_t idx = static_cast<size_t>(v.position);
            float frac = static_cast<float>(v.position - static_cast<double>(idx));
            float s0 = data[idx];
            // Past the last sample a looping voice blends into its first one, and a single play
            // fades toward zero.
            float s1 = idx + 1 < data.size() ? data[idx + 1] : (v.loop ? data[0] : 0.0f);
            out[i] += v.volume * (s0 + (s1 - s0) * frac);
            v.position += step;
        }
    }
    std::erase_if(voices_, [](const Voice& v) {
        return !v.loop && v.position >= static_cast<double>(v.clip->frames());
    });
    // Read once so the whole block has one volume. It is applied before the soft clip, so two
    // voices summing to 1.6 at master 0.5 reach it as 0.8.
    const float master = master_;
    for (int i = 0; i < frames; ++i) out[i] = SoftClip(out[i] * master);
}

void AudioMixer::Callback(void* user, uint8_t* stream, int len) {
    auto* self = static_cast<AudioMixer*>(user);
    auto* dst = reinterpret_cast<float*>(stream);
    const int samples = len / static_cast<int>(sizeof(float));
    const int frames = samples / self->channels_;
    // Clips that a new voice needs and nobody has made yet are made here, without the lock that the
    // game's frame takes to start and stop voices.
    for (;;) {
        // This reference keeps the clip alive once the lock is released, even if the game stops
        // its voice meanwhile. The search then starts over, since the list may have changed.
        AudioClipRef unmade;
        {
            std::lock_guard lock(self->mutex_);
            for (const Voice& v : self->voices_) {
                if (!v.clip->ready()) {
                    unmade = v.clip;
                    break;
                }
            }
        }
        if (!unmade) break;
        unmade->samples();
    }
    std::lock_guard lock(self->mutex_);
    int done = 0;
    while (done < frames) {
        // A request longer than scratch_ is mixed in several rounds, and the voices' positions
        // carry on from one to the next.
        int chunk = std::min(frames - done, static_cast<int>(self->scratch_.size()));
        self->MixLocked(self->scratch_.data(), chunk, false);
        for (int i = 0; i < chunk; ++i) {
            for (int c = 0; c < self->channels_; ++c)
                dst[(done + i) * self->channels_ + c] = self->scratch_[i];
        }
        done += chunk;
    }
    std::fill(dst + frames * self->channels_, dst + samples, 0.0f);
}

bool AudioMixer::OpenDevice() {
    // An opening under way may still be about to set device_, so it has to finish before device_
    // is tested.
    if (opener_.joinable()) opener_.join();
    if (device_ != 0) return true;
    if (!deviceBackend.open) {
        Debug::Log("Audio: this binary has no sound device support, running silent");
        silent_ = true;
        return false;
    }
    return deviceBackend.open(*this, true);
}

void AudioMixer::CloseDevice() {
    if (deviceBackend.close) deviceBackend.close(*this);
    silent_ = true;
}

}  // namespace sh
