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
int g_driverUsers = 0;  // mixers with a device open or opening; the last one out leaves the driver

}  // namespace

struct AudioDevice {
    static uint32_t TryOpen(AudioMixer& m);
    static bool Open(AudioMixer& m, bool wait);
    static bool TryDefault(AudioMixer& m, bool catchStderr);
    static void OpenDummy(AudioMixer& m);
    static void Started(AudioMixer& m);
    static void SaySilent();
    static void Close(AudioMixer& m);
};

// Touches the mixer only on success; 0 means no device could be opened.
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
        // MixLocked fills this in pieces no longer than the buffer, so a larger request from SDL
        // needs no allocation on its thread.
        m.scratch_.assign(kDeviceFrames, 0.0f);
    }
    return id;
}

// The audio driver alone (SDL_AudioInit rather than the audio subsystem), so that it can start on a
// helper thread without touching what the window's thread uses: the subsystems' counts and the hints.
bool AudioDevice::Open(AudioMixer& m, bool wait) {
    if (m.driverUser_) Close(m);  // a second try starts afresh
    if (g_driverUsers > 0 && SDL_GetCurrentAudioDriver()) {
        // Another app's mixer has the driver up: a device of its own on the same driver.
        ++g_driverUsers;
        m.driverUser_ = true;
        m.driverUp_ = true;
        m.device_ = TryOpen(m);
        Started(m);
        return m.device_ != 0;
    }
    ++g_driverUsers;
    m.driverUser_ = true;
    const AudioMixer::Beside& beside = AudioMixer::beside;
    if (!wait && beside.run && beside.librariesLogByThemselves && beside.librariesLogByThemselves()) {
        // The whole opening beside the frame loop; until it is done the voices run headless.
        beside.run(m.opener_, [&m] {
            if (!TryDefault(m, false)) OpenDummy(m);
        });
        return false;
    }
    if (TryDefault(m, true)) return true;
    // Leaving ALSA waits for its device watcher to wake up, up to a tenth of a second: beside the
    // frame loop where there are threads, unless the caller waits for the answer.
    if (wait || !beside.run) {
        OpenDummy(m);
    } else {
        beside.run(m.opener_, [&m] { OpenDummy(m); });
    }
    return m.device_ != 0;
}

bool AudioDevice::TryDefault(AudioMixer& m, bool catchStderr) {
    uint32_t id = 0;
    {
        std::optional<LibraryNoise> noise;
        if (catchStderr) noise.emplace("Audio");
        if (SDL_AudioInit(nullptr) == 0) {
            m.driverUp_ = true;
            id = TryOpen(m);
        }
    }
    if (id != 0) {
        m.device_ = id;
        Started(m);
        return true;
    }
    Debug::Log(std::string("Audio: the default driver cannot open a device (") + SDL_GetError() +
               "), trying the dummy driver");
    m.silent_ = true;  // whatever the dummy driver does
    SaySilent();
    return false;
}

void AudioDevice::OpenDummy(AudioMixer& m) {
    if (m.driverUp_) SDL_AudioQuit();  // the only user: Open made sure
    m.driverUp_ = false;
    if (SDL_AudioInit("dummy") == 0) {
        m.driverUp_ = true;
        m.device_ = TryOpen(m);
    }
    if (m.device_ != 0) SDL_PauseAudioDevice(m.device_, 0);
}

void AudioDevice::Started(AudioMixer& m) {
    const uint32_t id = m.device_;
    const char* driver = m.driverUp_ ? SDL_GetCurrentAudioDriver() : nullptr;
    m.silent_ = id == 0 || !driver || std::string(driver) == "dummy";
    if (m.silent_) {
        SaySilent();
    } else {
        Debug::Log(std::string("Audio: playing through ") + driver);
    }
    if (id != 0) SDL_PauseAudioDevice(id, 0);
}

void AudioDevice::SaySilent() {
    Debug::Log("Audio: no sound device, running silent");
    // The one line a player sees about it (the libraries' own reasons are in the log); not when
    // silence was asked for with SDL_AUDIODRIVER=dummy, and once per process.
    static bool told = false;
    const char* asked = std::getenv("SDL_AUDIODRIVER");
    if (!told && !(asked && std::string(asked) == "dummy")) {
        std::fprintf(stderr, "safehands: no sound device; playing without sound\n");
    }
    told = true;
}

void AudioDevice::Close(AudioMixer& m) {
    if (m.opener_.joinable()) m.opener_.join();
    if (m.device_ != 0) {
        SDL_CloseAudioDevice(m.device_);  // waits for a running callback to return
        m.device_ = 0;
    }
    if (m.driverUser_) {
        if (--g_driverUsers == 0 && SDL_GetCurrentAudioDriver()) SDL_AudioQuit();
        m.driverUser_ = false;
    }
    m.driverUp_ = false;
    m.silent_ = true;
}

namespace {
// Runs during static initialization, before main makes a mixer. The mixer reaches SDL only through
// these two pointers, so it links without this code.
const bool registered = [] {
    AudioMixer::deviceBackend = {&AudioDevice::Open, &AudioDevice::Close};
    return true;
}();
}  // namespace

}  // namespace sh
