#pragma once
#include <string>

namespace sh {

// The push-notification service has no desktop counterpart: starting it only says which
// application id this build carries, and nothing is ever received.
class PushNotifications {
  public:
    static void Initialize(const std::string& applicationId);
    static bool initialized() { return initialized_; }
    static const std::string& applicationId() { return applicationId_; }
    static void ResetState();

  private:
    static inline bool initialized_ = false;
    static inline std::string applicationId_;
};

}  // namespace sh
