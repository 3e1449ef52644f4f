// The SDL sound device behind the mixer; linked only into the binaries that open a window.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/audio/AudioMixer.h"
#include "platform/engine/Debug.h"
#include "platform/window/LibraryNoise.h"

namespace sh {
namespace {
constexpr int kDeviceFrames = 1024;
}  // namespace

struct AudioDevice {
    static uint32_t TryOpen(AudioMixer& m);
    static bool Open(AudioMixer& m);
    static void Close(AudioMixer& m);
};

uint32_t AudioDevice::TryOpen(AudioMixer& m) {
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = AudioMixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kDeviceFrames;
    want.callback = &AudioMixer::Callback;
    want.userdata = &m;
    // No changes allowed: SDL converts to whatever the hardware wants, so the callback always sees this
    // format.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id != 0) {
        m.channels_ = want.channels;
        m.scratch_.assign(kDeviceFrames, 0.0f);
    }
    return id;
}

bool AudioDevice::Open(AudioMixer& m) {
    // ALSA prints a line for every device it probes and cannot open: those go to the log.
    std::optional<LibraryNoise> noise(std::in_place, "Audio");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        m.subsystemUp_ = true;
        m.device_ = TryOpen(m);
    }
    if (m.device_ == 0) {
        Debug::Log(std::string("Audio: the default driver cannot open a device (") + SDL_GetError() +
                   "), trying the dummy driver");
        if (m.subsystemUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m.subsystemUp_ = false;
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            m.subsystemUp_ = true;
            m.device_ = TryOpen(m);
        }
    }
    const char* driver = m.subsystemUp_ ? SDL_GetCurrentAudioDriver() : nullptr;
    m.silent_ = m.device_ == 0 || !driver || std::string(driver) == "dummy";
    noise.reset();
    if (m.silent_) {
        Debug::Log("Audio: no sound device, running silent");
        // The one line a player sees about it (the libraries' own reasons are in the log); not when
        // silence was asked for with SDL_AUDIODRIVER=dummy, and once per process.
        static bool told = false;
        const char* asked = std::getenv("SDL_AUDIODRIVER");
        if (!told && !(asked && std::string(asked) == "dummy")) {
            std::fprintf(stderr, "safehands: no sound device; playing without sound\n");
        }
        told = true;
    } else {
        Debug::Log(std::string("Audio: playing through ") + driver);
    }
    if (m.device_ != 0) SDL_PauseAudioDevice(m.device_, 0);
    return m.device_ != 0;
}

void AudioDevice::Close(AudioMixer& m) {
    if (m.device_ != 0) {
        SDL_CloseAudioDevice(m.device_);  // waits for a running callback to return
        m.device_ = 0;
    }
    if (m.subsystemUp_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m.subsystemUp_ = false;
    }
    m.silent_ = true;
}

namespace {
const bool registered = [] {
    AudioMixer::deviceBackend = {&AudioDevice::Open, &AudioDevice::Close};
    return true;
}();
}  // namespace

}  // namespace sh
