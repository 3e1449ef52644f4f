/*
 * Counts the enabled dialogs and closes one on the back key, so that TakesBackKey can tell others
 * the key is in use.
 */
#include "services/ServicesBackKey.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"

namespace sh {

void ServicesBackKey::OnEnable() {
    ++openCount_;
}

void ServicesBackKey::OnDisable() {
    if (openCount_ > 0) --openCount_;
}

void ServicesBackKey::Update() {
    if (!closeOnBackKey || !Input::GetKeyDown(KeyCode::Escape)) return;
    // Noted before closing, since closing may bring the count to 0; TakesBackKey then still holds
    // for the rest of this frame.
    closedByBackKeyFrame_ = static_cast<long>(Time::frameCount);
    if (close)
        close();
    else
        gameObject().SetActive(false);
}

bool ServicesBackKey::TakesBackKey() {
    return openCount_ > 0 || closedByBackKeyFrame_ == static_cast<long>(Time::frameCount);
}

void ServicesBackKey::ResetState() {
    openCount_ = 0;
    closedByBackKeyFrame_ = -1;
}

SH_REGISTER_STATICS(&ServicesBackKey::ResetState);

}  // namespace sh
