#pragma once
// Private to the physics folder: the Bullet side of one collider or body.
#include <btBulletDynamicsCommon.h>

#include <memory>

#include "platform/engine/Math.h"
#include "platform/physics/Collider.h"

namespace sh {

class Rigidbody;

struct PhysicsObject {
    Collider* collider = nullptr;   // the shape; null for a body without colliders
    Rigidbody* body = nullptr;      // null for a static collider that follows its transform
    Rigidbody* attached = nullptr;  // a static collider's ancestor body, which hears its contacts
    Transform* transform = nullptr;  // the body's, or the collider's when it has no body

    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody when `body` is set
    btRigidBody* rigid = nullptr;

    // What the Bullet object was built from; a difference means a rebuild.
    Collider::ShapeParams builtShape;
    Vector3 builtScale{1.0f};
    Vector3 builtCenter{0.0f};
    int layer = 0;
    bool trigger = false;
    bool kinematic = false;
    bool hasBody = false;  // a body of its own or an attached one
    bool dynamic = false;
    const void* owner = nullptr;  // colliders of one body never touch each other
    bool hears = false;           // a component of its object or its body's hears trigger entries
    float ccdThreshold = 0.0f;
    float shapeReach = 0.0f;  // from the object's origin to the farthest point of its shape

    // The transform's pose as last synced, to tell game code's moves from our own write-backs.
    Vector3 lastPos{0.0f};
    Quaternion lastRot{1.0f, 0.0f, 0.0f, 0.0f};
    uint64_t syncedVersion = 0;       // the transform's world version as last synced
    uint64_t writtenVersion = 0;      // the version our own write-back left (0: none since)
    uint64_t syncedComponents = 0;    // GameObject::componentsGeneration() then
    btVector3 beforeOrigin{0, 0, 0};  // where the step started
    Vector3 velBefore{0.0f};
    // A kinematic body's pose when Bullet last worked out its velocity standing still there.
    btTransform stillPose = btTransform::getIdentity();
    btScalar stillStep = 0;
    bool stillKnown = false;

    bool isDynamicBody() const { return rigid && !kinematic; }
};

}  // namespace sh
