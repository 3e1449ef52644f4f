/*
 * Hands a title and message to the platform's share and, if they were copied instead, shows a
 * notice that Update hides again.
 */
#include "services/NativeShareImpl.h"

#include "menus/MyI2Localize.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/UILabel.h"

namespace sh {

void NativeShareImpl::Share(const std::string& title, const std::string& message) {
    request.title = title;
    request.text = message;
    if (request.Share() != NativeShare::Result::Copied || !copiedNotice) return;
    if (copiedLabel) copiedLabel->text = MyI2Localize::Localize("Sharing/Copied");
    copiedNotice->SetActive(true);
    // Real time: the notice goes even while the game is paused.
    hideAt_ = Time::realtimeSinceStartup + copiedLabelSeconds;
}

void NativeShareImpl::Update() {
    // A negative hideAt_ means no notice is waiting; another copy meanwhile simply moves the time
    // back.
    if (hideAt_ < 0.0 || Time::realtimeSinceStartup < hideAt_) return;
    hideAt_ = -1.0;
    if (copiedNotice) copiedNotice->SetActive(false);
}

}  // namespace sh
