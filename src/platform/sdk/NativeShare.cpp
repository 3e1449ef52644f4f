#include "platform/sdk/NativeShare.h"

#include "platform/engine/App.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Statics.h"

namespace sh {

NativeShare::Result NativeShare::Share() {
    shares_.push_back({title, text});
    const bool windowed = App::HasCurrent() && !App::Current().options().headless;
    if (!windowed || !clipboardReady || !clipboardReady()) {
        Debug::Log("Share recorded: " + title);
        return Result::Recorded;
    }
    const std::string all = title + "\n" + text;
    std::string error = "no clipboard";
    if (!setClipboard || !setClipboard(all, error)) {
        Debug::LogError("Share: cannot put the invitation on the clipboard: " + error);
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
