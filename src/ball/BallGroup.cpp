/*
 * Schedules the removal of its own object each time it is enabled, cancelling any earlier
 * countdown first so the delay starts afresh.
 */
#include "ball/BallGroup.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace sh {

void BallGroup::OnEnable() {
    CancelInvoke("SelfDestroy");
    Invoke("SelfDestroy", destroyAfterSeconds, [this] { SelfDestroy(); });
}

void BallGroup::SelfDestroy() {
    Destroy(&gameObject());
}

}  // namespace sh
