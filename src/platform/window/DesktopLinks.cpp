// Links and the clipboard go through SDL, which only the binaries with a window link.
#include <SDL.h>

#include "platform/engine/Application.h"
#include "platform/sdk/NativeShare.h"

namespace sh {
namespace {

bool OpenWithSdl(const std::string& url, std::string& error) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    error = SDL_GetError();
    return false;
}

bool ClipboardReady() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

bool SetClipboard(const std::string& text, std::string& error) {
    if (SDL_SetClipboardText(text.c_str()) == 0) return true;
    error = SDL_GetError();
    return false;
}

const bool registered = [] {
    Application::urlOpener = &OpenWithSdl;
    NativeShare::clipboardReady = &ClipboardReady;
    NativeShare::setClipboard = &SetClipboard;
    return true;
}();

}  // namespace
}  // namespace sh
