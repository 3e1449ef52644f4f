#pragma once
#include <cstddef>
#include <memory>

#include "platform/engine/App.h"

namespace sh {

class Collider;
class ConstantForce;
class Rigidbody;
struct PhysicsWorldImpl;

// The Bullet world behind the colliders and bodies of the running app. Each fixed step: bodies and
// colliders catch up with their transforms, forces and drag are applied, one Bullet step of dt runs,
// dynamic bodies write their pose back, then trigger and collision enter events are delivered.
class PhysicsWorld : public Subsystem {
  public:
    explicit PhysicsWorld(App& app);
    ~PhysicsWorld() override;

    static PhysicsWorld& Get() { return App::Current().Get<PhysicsWorld>(); }
    static PhysicsWorld* Instance();  // null when the current app has none

    void FixedStep(float dt) override;

    long stepCount() const;
    size_t objectCount() const;  // Bullet objects in the world

    // Used by the components as they are enabled and disabled.
    void Add(Collider& c);
    void Remove(Collider& c);
    void Add(Rigidbody& rb);
    void Remove(Rigidbody& rb);
    void Add(ConstantForce& cf);
    void Remove(ConstantForce& cf);

  private:
    std::unique_ptr<PhysicsWorldImpl> impl_;
    PhysicsWorld* previous_ = nullptr;
};

}  // namespace sh
