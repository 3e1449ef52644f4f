/*
 * Starts a countdown at each enable and destroys the object when it runs out.
 */
#include "feedback/AutoDestroy.h"

#include "platform/engine/World.h"

namespace sh {

void AutoDestroy::OnEnable() {
    // Otherwise the older, earlier deadline would still fire.
    if (IsInvoking("SelfDestroy")) CancelInvoke("SelfDestroy");
    Invoke("SelfDestroy", destroyAfterSeconds, [this] { SelfDestroy(); });
}

void AutoDestroy::SelfDestroy() {
    if (!gameObject().isDestroying()) Destroy(&gameObject());
}

}  // namespace sh
