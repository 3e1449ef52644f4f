/*
 * Keeps a list of every share and, when the app has a window, also copies title and text to the
 * clipboard.
 */
#include "platform/sdk/NativeShare.h"

#include <SDL.h>

#include "platform/engine/App.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Statics.h"

namespace sh {

NativeShare::Result NativeShare::Share() {
    // Recorded before anything can fail, so a share that returns Failed is in the list too.
    shares_.push_back({title, text});
    const bool windowed = App::HasCurrent() && !App::Current().options().headless;
    // The SDL clipboard needs the video subsystem, so without it the share is only recorded.
    if (!windowed || SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        Debug::Log("Share recorded: " + title);
        return Result::Recorded;
    }
    const std::string all = title + "\n" + text;
    if (SDL_SetClipboardText(all.c_str()) != 0) {
        Debug::LogError(std::string("Share: cannot put the invitation on the clipboard: ") + SDL_GetError());
        return Result::Failed;
    }
    Debug::Log("Share copied to the clipboard: " + title);
    return Result::Copied;
}

void NativeShare::ResetState() {
    shares_.clear();
}

SH_REGISTER_STATICS(&NativeShare::ResetState);

}  // namespace sh
