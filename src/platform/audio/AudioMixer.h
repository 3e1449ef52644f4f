#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/engine/App.h"
#include "platform/engine/Object.h"

namespace sh {

class AudioSource;

// Mixes every playing source × its volume × AudioListener::volume into one mono stream with a soft
// clip. Headless apps get no device: voices are still kept, so playing state and MixInto work the same.
// The SDL callback runs on its own thread; voices are guarded by one small lock, and the callback
// only reads clips (immutable) and the settings copied into each voice. A clip still to be made is
// made by the callback outside the lock, so the game's frame never waits for a sound to be made.
class AudioMixer : public Subsystem {
  public:
    static constexpr int kSampleRate = 44100;

    explicit AudioMixer(App& app);
    ~AudioMixer() override;
    // The device's thread may go on calling back until the process ends: the mixer stays.
    bool FreedByTheSystem() const override { return true; }
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // The mixer of the running app, or null when none was made yet (never creates one).
    static AudioMixer* Active();

    // Starts the source's voice from the beginning, replacing the one it had.
    void Start(AudioSource& source);
    void Stop(const AudioSource& source);

    // Copies source settings and the listener volume into the voices; drops voices of destroyed sources.
    void EndFrame() override;

    // Mixes `frames` mono samples at kSampleRate into `out` and advances the voices, as the device
    // would. Main thread; used headless (tests, benchmarks).
    void MixInto(float* out, int frames);

    // Opens the sound device and waits for the answer. Falls back to SDL's dummy driver when the
    // default one cannot open; false when no device could be had at all. In a desktop window the
    // constructor starts opening without waiting, beside the frame loop; until a device is there the
    // voices end with their sources' clocks, as headless.
    bool OpenDevice();
    void CloseDevice();
    bool hasDevice() const { return device_ != 0; }
    bool silent() const { return silent_; }  // no real device: nothing is heard
    int voiceCount();

    static float SoftClip(float x);

    // The sound device lives with the window's libraries (AudioDevice.cpp); a binary without them has
    // none and stays silent.
    struct DeviceBackend {
        bool (*open)(AudioMixer&, bool wait);
        void (*close)(AudioMixer&);  // waits for an opening still under way
    };
    static inline DeviceBackend deviceBackend{nullptr, nullptr};
    // Set by the desktop's window code (a browser has no threads and opens on the frame loop): runs
    // `work` on a helper thread kept in `thread`, and says whether the sound libraries report their
    // complaints to the log by themselves, so that stderr need not be caught while they start.
    struct Beside {
        void (*run)(std::thread& thread, std::function<void()> work);
        bool (*librariesLogByThemselves)();
    };
    static inline Beside beside{nullptr, nullptr};

  private:
    friend struct AudioDevice;
    struct Voice {
        Handle<AudioSource> source;  // main thread only
        AudioClipRef clip;
        double position = 0.0;  // in clip samples
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
    };

    static void Callback(void* user, uint8_t* stream, int len);
    // Without `makeClips`, a voice whose clip is not made yet waits silent at its start.
    void MixLocked(float* out, int frames, bool makeClips);
    static void CopySettings(Voice& voice, const AudioSource& source);

    std::mutex mutex_;
    std::vector<Voice> voices_;
    std::vector<float> scratch_;  // callback's mono buffer, sized when the device opens
    std::atomic<float> master_{1.0f};
    std::atomic<uint32_t> device_{0};  // SDL_AudioDeviceID; set by the opening thread
    int channels_ = 1;
    bool driverUp_ = false;    // an SDL audio driver is up for this mixer
    bool driverUser_ = false;  // counted among the driver's users
    std::atomic<bool> silent_{true};
    std::thread opener_;  // the opening beside the frame loop
    AudioMixer* previous_ = nullptr;
};

}  // namespace sh
