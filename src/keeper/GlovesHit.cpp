/*
 * Reacts to colliders tagged Soccer and ignores the rest.
 */
#include "keeper/GlovesHit.h"

#include "feedback/SoundManager.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

namespace sh {

void GlovesHit::OnCollisionEnter(const Collision& collision) {
    if (!collision.collider || !collision.collider->gameObject().CompareTag("Soccer")) return;
    // The burst needs a contact point; without one the sound still plays.
    if (collision.contactCount() > 0) Instantiate(hitEffect, collision.GetContact(0).point);
    SoundManager::PlayHitGlove();
}

}  // namespace sh
