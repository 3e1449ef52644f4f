#pragma once
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace sh {

class Rigidbody;
struct PhysicsObject;
struct PhysicsWorldImpl;
class PhysicsWorld;

// A shape on an object. With a Rigidbody on the same object it is that body's shape; otherwise it is
// a static collider that follows its transform before every step (a collider on a child of a body
// follows the child, and reports its contacts to the body's object as well).
// Disable it with SetEnabled(false); isTrigger, center and the shape's sizes may change at any time.
class Collider : public Component {
  public:
    Vector3 center{0.0f};
    bool isTrigger = false;  // triggers report overlaps and never push anything
    float friction = 0.6f;
    float bounciness = 0.0f;  // pairs use the average of both

    // The body this collider belongs to: on its own object or the nearest ancestor.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

    enum class ShapeKind { Box, Sphere, Capsule };
    struct ShapeParams {
        ShapeKind kind = ShapeKind::Box;
        Vector3 dims{0.0f};  // box: size; sphere: radius in x; capsule: radius, height, direction
        bool operator==(const ShapeParams&) const = default;
    };
    virtual ShapeParams shapeParams() const = 0;

  private:
    friend struct PhysicsWorldImpl;
    friend class PhysicsWorld;
    PhysicsObject* object_ = nullptr;  // the physics world's record, shared with the body if it is its shape
    uint32_t id_ = 0;
    // attachedRigidbody() walks the ancestors; the answer holds until the hierarchy or a component list
    // changes.
    mutable Rigidbody* attached_ = nullptr;
    mutable uint64_t attachedPose_ = 0, attachedComponents_ = 0;
};

class BoxCollider : public Collider {
  public:
    Vector3 size{1.0f};
    ShapeParams shapeParams() const override { return {ShapeKind::Box, size}; }
};

class SphereCollider : public Collider {
  public:
    float radius = 0.5f;
    ShapeParams shapeParams() const override { return {ShapeKind::Sphere, Vector3(radius, 0.0f, 0.0f)}; }
};

class CapsuleCollider : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    int direction = 1;    // 0 x, 1 y, 2 z
    ShapeParams shapeParams() const override {
        return {ShapeKind::Capsule, Vector3(radius, height, static_cast<float>(direction))};
    }
};

}  // namespace sh
