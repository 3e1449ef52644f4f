// What a desktop window does its own way: an OpenGL 3.3 core context, a frame loop that sleeps
// until the next frame is due, and a sound device that opens on a helper thread.
#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/audio/AudioMixer.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/window/Window.h"

namespace sh {
namespace {

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

const char* (*g_alsaStrerror)(int) = nullptr;

// ALSA's own error printer, to the log instead of stderr.
__attribute__((format(printf, 5, 6))) void AlsaToLog(const char* file, int line, const char* function,
                                                     int err, const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    std::string out = std::string("Audio: ALSA lib ") + (file ? file : "?") + ":" + std::to_string(line) +
                      ":(" + (function ? function : "?") + ") " + text;
    if (err != 0 && g_alsaStrerror) out += std::string(": ") + g_alsaStrerror(err);
    Debug::Log(out);
}

// ALSA prints a line for every device it probes and cannot open. With its error handler pointed at
// the log (ALSA is linked into SDL here), the sound device may open on any thread; without it, its
// lines are caught on stderr, which only the main thread may do while it starts a library.
bool AlsaLogsByItself() {
    static const bool routed = [] {
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        auto set = reinterpret_cast<int (*)(Handler)>(dlsym(RTLD_DEFAULT, "snd_lib_error_set_handler"));
        g_alsaStrerror = reinterpret_cast<const char* (*)(int)>(dlsym(RTLD_DEFAULT, "snd_strerror"));
        return set && set(&AlsaToLog) == 0;
    }();
    return routed;
}

const bool registered = [] {
    AudioMixer::beside = {
        [](std::thread& thread, std::function<void()> work) { thread = std::thread(std::move(work)); },
        &AlsaLogsByItself};
    return true;
}();

}  // namespace

void Window::SetContextAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
}

std::string Window::ContextName() {
    return std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " (" +
           reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ")";
}

void Window::PaceFrame() {
    if (Application::targetFrameRate <= 0) {
        nextFrameDue_ = 0.0;
        return;
    }
    const double period = 1.0 / Application::targetFrameRate;
    double now = SteadySeconds();
    if (nextFrameDue_ > now) {
        std::this_thread::sleep_for(std::chrono::duration<double>(nextFrameDue_ - now));
        now = SteadySeconds();
    }
    // After a long frame start counting again from now rather than rushing to catch up.
    nextFrameDue_ = std::max(nextFrameDue_, now - period) + period;
}

}  // namespace sh
