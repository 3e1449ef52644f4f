/*
 * Remembers the application id and that initialization took place, and logs it; nothing is
 * contacted.
 */
#include "platform/sdk/PushNotifications.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Statics.h"

namespace sh {

// A second call simply replaces the id; ResetState returns both fields to their initial values.
void PushNotifications::Initialize(const std::string& applicationId) {
    initialized_ = true;
    applicationId_ = applicationId;
    Debug::Log("Push notifications: application id " + applicationId +
               " (no push service on the desktop; nothing else is done)");
}

void PushNotifications::ResetState() {
    initialized_ = false;
    applicationId_.clear();
}

SH_REGISTER_STATICS(&PushNotifications::ResetState);

}  // namespace sh
