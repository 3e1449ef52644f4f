#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace sh {

struct PhysicsObject;
struct PhysicsWorldImpl;
class PhysicsWorld;

enum class ForceMode {
    Force,           // Δv = F·dt/m over the next step
    Acceleration,    // Δv = F·dt
    Impulse,         // Δv = F/m
    VelocityChange,  // Δv = F
};

// A simulated body. Its shape is the first enabled collider on the same object (none: it only moves).
// Forces and velocity changes take effect at the next physics step. A transform moved by game code
// teleports the body before the next step; a kinematic body follows its transform every step.
class Rigidbody : public Component {
  public:
    float mass = 1.0f;
    float drag = 0.0f;  // each step v *= 1 / (1 + drag·dt)
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;         // moves only with its transform; velocity changes are ignored
    float maxAngularVelocity = 7.0f;  // radians per second

    Vector3 velocity() const { return velocity_; }
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(const Vector3& w);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp() { wake_ = true; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend struct PhysicsWorldImpl;
    friend class PhysicsWorld;
    PhysicsObject* object_ = nullptr;
    Vector3 velocity_{0.0f};
    Vector3 angularVelocity_{0.0f};
    Vector3 pendingDv_{0.0f};              // linear velocity change waiting for the next step
    Vector3 pendingAngularImpulse_{0.0f};  // divided by the inertia at the step
    Vector3 pendingAngularDv_{0.0f};
    bool velocityDirty_ = false;  // set by game code, to be pushed into the simulation
    bool wake_ = false;
};

}  // namespace sh
