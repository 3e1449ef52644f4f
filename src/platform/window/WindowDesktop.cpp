// What a desktop window does its own way: an OpenGL 3.3 core context, and a frame loop that sleeps
// until the next frame is due.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/engine/Application.h"
#include "platform/window/Window.h"

namespace sh {
namespace {

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void Window::SetContextAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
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
