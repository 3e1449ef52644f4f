/*
 * Enters the component in the physics world while enabled; leaving tolerates an absent world.
 */
#include "platform/physics/ConstantForce.h"

#include "platform/physics/PhysicsWorld.h"

namespace sh {

void ConstantForce::OnEnable() {
    PhysicsWorld::Get().Add(*this);
}

void ConstantForce::OnDisable() {
    if (PhysicsWorld* world = PhysicsWorld::Instance()) world->Remove(*this);
}

}  // namespace sh
