#pragma once
#include <vector>

#include "platform/engine/Math.h"

namespace sh {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};     // points from the other collider toward the receiver
    float separation = 0.0f;  // negative while penetrating
};

// What a component receives in OnCollisionEnter, seen from its own object.
struct Collision {
    Collider* collider = nullptr;        // the other collider
    Rigidbody* rigidbody = nullptr;      // the other collider's body, if it has one
    Vector3 relativeVelocity{0.0f};      // the other's velocity minus the receiver's, before the step
    std::vector<ContactPoint> contacts;  // at least one

    GameObject& gameObject() const;
    Transform& transform() const;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

}  // namespace sh
