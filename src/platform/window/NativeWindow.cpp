// Kept apart: the X11 headers that SDL_syswm.h pulls in define macros (None, KeyCode...) that clash
// with the engine's names.
#include "platform/window/Window.h"
// After every engine header.
#include <SDL.h>
#include <SDL_syswm.h>

namespace sh {

unsigned long Window::nativeWindowId() const {
    if (!window_) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) return static_cast<unsigned long>(info.info.x11.window);
#endif
    return 0;
}

}  // namespace sh
