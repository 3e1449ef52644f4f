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
// Disable it with SetEnabled(false); the trigger flag, centre, material and the shape's sizes may
// change at any time. They are set through setters that mark the collider changed, so the physics
// world looks again only at the colliders that were.
class Collider : public Component {
  public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c) { Set(center_, c); }
    bool isTrigger() const { return isTrigger_; }  // triggers report overlaps and never push anything
    void SetTrigger(bool trigger) { Set(isTrigger_, trigger); }
    float friction() const { return friction_; }
    void SetFriction(float f) { Set(friction_, f); }
    float bounciness() const { return bounciness_; }  // pairs use the average of both
    void SetBounciness(float b) { Set(bounciness_, b); }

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

  protected:
    template <class T>
    void Set(T& field, const T& value) {
        field = value;
        changed_ = true;
    }

  private:
    Vector3 center_{0.0f};
    bool isTrigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;
    // Set by every setter, cleared once the physics world has compared the collider with its build.
    bool changed_ = true;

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
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& s) { Set(size_, s); }
    ShapeParams shapeParams() const override { return {ShapeKind::Box, size_}; }

  private:
    Vector3 size_{1.0f};
};

class SphereCollider : public Collider {
  public:
    float radius() const { return radius_; }
    void SetRadius(float r) { Set(radius_, r); }
    ShapeParams shapeParams() const override { return {ShapeKind::Sphere, Vector3(radius_, 0.0f, 0.0f)}; }

  private:
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
  public:
    float radius() const { return radius_; }
    void SetRadius(float r) { Set(radius_, r); }
    float height() const { return height_; }  // end to end, caps included
    void SetHeight(float h) { Set(height_, h); }
    int direction() const { return direction_; }  // 0 x, 1 y, 2 z
    void SetDirection(int d) { Set(direction_, d); }
    ShapeParams shapeParams() const override {
        return {ShapeKind::Capsule, Vector3(radius_, height_, static_cast<float>(direction_))};
    }

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace sh
