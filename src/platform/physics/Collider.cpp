/*
 * Enters a collider in the physics world while it is enabled and finds the body it belongs to.
 */
#include "platform/physics/Collider.h"

#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace sh {

Rigidbody* Collider::attachedRigidbody() const {
    // A new parent anywhere above changes the world matrix's version.
    const uint64_t pose = transform().worldVersion();
    const uint64_t components = GameObject::componentsGeneration();
    // Either counter moving forces a new walk up the ancestors; a null result is kept in the same
    // way.
    if (pose != attachedPose_ || components != attachedComponents_) {
        attached_ = gameObject().GetComponentInParent<Rigidbody>();
        attachedPose_ = pose;
        attachedComponents_ = components;
    }
    return attached_;
}

void Collider::OnEnable() {
    PhysicsWorld::Get().Add(*this);
}

void Collider::OnDisable() {
    // Instance() may give null, and then there is nothing to leave.
    if (PhysicsWorld* world = PhysicsWorld::Instance()) world->Remove(*this);
}

}  // namespace sh
