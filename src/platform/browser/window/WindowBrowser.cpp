// What a window does its own way in a browser: an OpenGL ES 3.0 context (WebGL 2), the page's
// animation frames pacing the loop (nothing may sleep on its only thread), no X11 window.
#include <SDL.h>

#include "platform/window/Window.h"

namespace sh {

void Window::SetContextAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
}

// Asking WebGL for its strings waits for the browser's GPU process (some milliseconds before the
// first frame), and they name the browser's WebGL, not the driver.
std::string Window::ContextName() {
    return "WebGL 2";
}

void Window::PaceFrame() {}

unsigned long Window::nativeWindowId() const {
    return 0;
}

}  // namespace sh
