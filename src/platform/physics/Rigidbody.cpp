/*
 * Turns what game code asks of a body into stored velocities and pending sums, which wait in the
 * object's fields until the physics step uses them. Enabling the component adds the body to the
 * physics world and disabling it takes it out again.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include "platform/engine/Time.h"
#include "platform/physics/PhysicsWorld.h"

namespace sh {

void Rigidbody::SetVelocity(const Vector3& v) {
    if (isKinematic) return;  // a kinematic body moves only with its transform
    velocity_ = v;
    velocityDirty_ = true;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (isKinematic) return;
    angularVelocity_ = w;
    // One flag serves both velocities, so setting either marks the pair as changed.
    velocityDirty_ = true;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (isKinematic || force == Vector3(0.0f)) return;
    // The floor keeps a zero or negative mass from dividing by zero or turning the push around.
    const float m = std::max(mass, 1e-6f);
    const float dt = Time::fixedDeltaTime;
    switch (mode) {
        case ForceMode::Force:
            // With a step of 0.02 s, a force of 10 on a mass of 2 adds 0.1 to the velocity. Calls
            // add up until the step.
            pendingDv_ += force * dt / m;
            break;
        case ForceMode::Acceleration:
            pendingDv_ += force * dt;
            break;
        case ForceMode::Impulse:
            pendingDv_ += force / m;
            break;
        case ForceMode::VelocityChange:
            pendingDv_ += force;
            break;
    }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (isKinematic || torque == Vector3(0.0f)) return;
    const float dt = Time::fixedDeltaTime;
    switch (mode) {
        case ForceMode::Force:
            pendingAngularImpulse_ += torque * dt;
            break;
        case ForceMode::Impulse:
            pendingAngularImpulse_ += torque;
            break;
        case ForceMode::Acceleration:
            pendingAngularDv_ += torque * dt;
            break;
        case ForceMode::VelocityChange:
            pendingAngularDv_ += torque;
            break;
    }
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Get().Add(*this);
}

void Rigidbody::OnDisable() {
    // The world may already be gone here, so this asks for a pointer that can be null, unlike
    // OnEnable.
    if (PhysicsWorld* world = PhysicsWorld::Instance()) world->Remove(*this);
}

}  // namespace sh
