/*
 * Builds the localized invitation and passes it to whichever handler is in force. Awake looks for
 * one in the scene, SetHandler replaces it with a plain object, and DoShare goes through Share to
 * Handler, which picks between the two at each call.
 */
#include "services/Sharing.h"

#include "menus/MyI2Localize.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "services/ServiceLinks.h"

namespace sh {

// A handler set by hand wins over the scene's. The result is null when there is neither, and Share
// then does nothing.
ISharingHandler* Sharing::Handler() const {
    if (custom_) return custom_;
    return source_ ? source_->Handler() : nullptr;
}

// Passing null leaves no handler at all, because the scene's one is dropped too.
void Sharing::SetHandler(ISharingHandler* handler) {
    custom_ = handler;
    source_.reset();
}

void Sharing::Awake() {
    for (const auto& go : World::Current().objects()) {
        if (go->isDestroying() || !go->activeInHierarchy()) continue;
        if (SharingMB* mb = go->GetComponent<SharingMB>()) {
            source_ = mb;
            return;
        }
    }
    Debug::LogError(
        "Sharing implementation not found. Sharing won't work. To fix: Provide an implementation in your "
        "scene.");
}

void Sharing::Share(const std::string& shareTitle, const std::string& shareMessage) {
    if (ISharingHandler* h = Handler()) h->Share(shareTitle, shareMessage);
}

void Sharing::DoShare() {
    title = MyI2Localize::Localize("Sharing/Title");
    message = MyI2Localize::Localize("Sharing/Message") + "\n" + ServiceLinkUrl(ServiceLink::ShareStore);
    Share(title, message);
}

}  // namespace sh
