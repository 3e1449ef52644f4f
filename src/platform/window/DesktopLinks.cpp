// Links open through SDL, which only the binaries with a window link.
#include <SDL.h>

#include "platform/engine/Application.h"

namespace sh {
namespace {

bool OpenWithSdl(const std::string& url, std::string& error) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    error = SDL_GetError();
    return false;
}

const bool registered = [] {
    Application::urlOpener = &OpenWithSdl;
    return true;
}();

}  // namespace
}  // namespace sh
