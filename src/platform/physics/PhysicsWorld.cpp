#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <LinearMath/btQuickprof.h>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/BulletMemory.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsObject.h"
#include "platform/physics/Rigidbody.h"

namespace sh {
namespace {
// Before any world: Bullet's first block must already come from the pool.
[[maybe_unused]] const bool kBulletMemory = InstallBulletMemory();

PhysicsWorld* g_instance = nullptr;

// Bullet's own profiler times every stage of every step for a report we never read.
void NoProfileZone(const char*) {}
void NoProfileLeave() {}

// Solid pairs closer than this count as touching (Bullet keeps resting contacts a hair apart).
constexpr float kContactOffset = 0.01f;
constexpr float kBoxMargin = 0.01f;
constexpr float kMinMass = 1e-6f;

btVector3 Bt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
Vector3 Sh(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion Bt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
Quaternion Sh(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

PhysicsObject* ObjectOf(const btCollisionObject* co) {
    return co ? static_cast<PhysicsObject*>(co->getUserPointer()) : nullptr;
}

// Which pairs may touch at all: the layer matrix, and the usual rules that two static colliders never
// meet and that a kinematic body only meets triggers and dynamic bodies. A trigger pair that neither
// side hears pushes nothing and tells no one, so it is not tested at all.
bool Allowed(const PhysicsObject& a, const PhysicsObject& b) {
    if (&a == &b || !a.collider || !b.collider) return false;
    if (a.owner && a.owner == b.owner) return false;
    if (!Physics::LayersCollide(a.layer, b.layer)) return false;
    if (!a.hasBody && !b.hasBody) return false;
    if (a.trigger || b.trigger) return a.hears || b.hears;
    return a.dynamic || b.dynamic;
}

struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const PhysicsObject* a = ObjectOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const PhysicsObject* b = ObjectOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return a && b && Allowed(*a, *b);
    }
};

// Unity-like material combine: the average of both sides.
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * 0.5f;
}
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * 0.5f;
}

// Gives access to the contacts Bullet predicts for fast bodies: a ball may bounce off a thin collider
// through one of these without ever touching it in the ordinary contact list.
class SimWorld : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    // The kinematic bodies, kept by the owner: the only ones whose state is saved.
    const std::vector<PhysicsObject*>* kinematics = nullptr;
    const btAlignedObjectArray<btPersistentManifold*>& predictiveManifolds() const {
        return m_predictiveManifolds;
    }

  protected:
    // As Bullet does it, less the damping: our bodies carry none of Bullet's (drag is ours), and
    // its factor would be pow(1, dt), exactly 1.
    void predictUnconstraintMotion(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isStaticOrKinematicObject()) continue;
            if (body->getLinearDamping() != 0 || body->getAngularDamping() != 0) body->applyDamping(timeStep);
            body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
        }
    }

    // A kinematic body's velocity comes from its last pose and this one. The gloves mostly stand
    // still: the same two poses as last time give the velocity the body already holds.
    // Each body's state is its own, so the order they are visited in changes nothing.
    void saveKinematicState(btScalar timeStep) override {
        for (PhysicsObject* o : *kinematics) {
            btRigidBody* body = o->rigid;
            if (body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) continue;
            const btTransform& pose = body->getWorldTransform();
            const bool still = SameBits(pose, body->getInterpolationWorldTransform());
            if (still && o->stillKnown && SameBits(pose, o->stillPose) && timeStep == o->stillStep) continue;
            body->saveKinematicState(timeStep);
            o->stillKnown = still;
            o->stillPose = pose;
            o->stillStep = timeStep;
        }
    }

  private:
    static bool SameBits(const btTransform& a, const btTransform& b) {
        return std::memcmp(&a, &b, sizeof(btTransform)) == 0;
    }
};

struct Hit {
    uint64_t key;
    PhysicsObject* a;
    PhysicsObject* b;
    bool trigger;
    int count;
    std::array<ContactPoint, 4> points;  // seen from a
};

// Closing speed (m/s) above which a new solid contact is taken as not yet resolved.
constexpr float kApproachSpeed = 0.5f;

struct Event {
    Handle<Collider> a, b;
    bool trigger;
    int count;
    std::array<ContactPoint, 4> points;
    Vector3 velA, velB;
};

uint64_t PairKey(uint32_t idA, uint32_t idB, bool trigger) {
    const uint64_t lo = std::min(idA, idB), hi = std::max(idA, idB);
    return (hi << 33) | (lo << 1) | (trigger ? 1u : 0u);
}

float MaxAbs(float a, float b) {
    return std::max(std::fabs(a), std::fabs(b));
}

}  // namespace

// Bullet's default pools hold 4096 manifolds and 4096 algorithms: some 4 MB touched at every start
// for a scene that keeps a few dozen pairs. A pool that runs out falls back to the heap, so a
// smaller one only changes where a rare extra pair lives.
static btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

struct PhysicsWorldImpl {
    bool pooledMemory = InstallBulletMemory();  // first: the members below already allocate
    btDefaultCollisionConfiguration config{SmallPools()};
    btCollisionDispatcher dispatcher{&config};
    PresizedPairCache pairCache;
    btDbvtBroadphase broadphase{&pairCache};
    PresizedSolver solver;
    SimWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    // Balls against boxes (pitch, posts, bar, gloves, triggers) in closed form instead of the general
    // convex test, whose penetration step ran every step for a ball held inside the catching zone.
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;

    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;
    std::vector<ConstantForce*> forces;
    std::vector<std::unique_ptr<PhysicsObject>> objects, spare;
    // The dynamic bodies among them, in the same order: the only ones a step moves; and the
    // kinematic ones.
    std::vector<PhysicsObject*> movers, kinematics;
    bool moversDirty = true;
    bool topologyDirty = false;
    // Something was built, removed or moved since the last step Bullet took.
    bool stirred = true;
    // The last step Bullet took started with every body at rest and nothing moved, and left every
    // body asleep: another such step would leave Bullet's state just as it is.
    bool settled = false;
    uint32_t nextId = 1;
    uint32_t seenMatrix = 0;
    uint64_t hearingChecked = 0;
    long steps = 0;

    std::vector<Hit> hits;
    std::vector<uint64_t> touching, touchingNext;
    // New solid contacts that are not resolved yet, with the speeds the bodies met at.
    struct Approach {
        uint64_t key;
        Vector3 velA, velB;
        long step;
    };
    std::vector<Approach> approaching;
    std::vector<Event> events, ordered;
    Collision scratch;

    // SAFEHANDS_PHYSICS_DIGEST=1: a hash of every awake body's pose and speeds after each step and of
    // every contact delivered, printed when the world goes, to tell that a change to the step left
    // the simulation bit for bit as it was.
    bool digesting = std::getenv("SAFEHANDS_PHYSICS_DIGEST") != nullptr;
    uint64_t digest = 1469598103934665603ull;
    long digestPoses = 0, digestEvents = 0;
    void Mix(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) digest = (digest ^ bytes[i]) * 1099511628211ull;
    }
    void MixStep() {
        for (auto& o : objects) {
            if (!o->isDynamicBody() || !o->rigid->isActive()) continue;
            const btTransform& pose = o->rigid->getWorldTransform();
            const float values[] = {pose.getOrigin().x(), pose.getOrigin().y(), pose.getOrigin().z(),
                                    pose.getRotation().x(), pose.getRotation().y(), pose.getRotation().z(),
                                    pose.getRotation().w(), o->rigid->getLinearVelocity().x(),
                                    o->rigid->getLinearVelocity().y(), o->rigid->getLinearVelocity().z(),
                                    o->rigid->getAngularVelocity().x(), o->rigid->getAngularVelocity().y(),
                                    o->rigid->getAngularVelocity().z()};
            Mix(&steps, sizeof steps);
            const uint32_t id = o->collider ? o->collider->id_ : 0;
            Mix(&id, sizeof id);
            Mix(values, sizeof values);
            ++digestPoses;
        }
        for (const Event& e : events) {
            const Collider* a = e.a.get();
            const Collider* b = e.b.get();
            const uint32_t ids[] = {a ? a->id_ : 0u, b ? b->id_ : 0u, e.trigger ? 1u : 0u};
            Mix(&steps, sizeof steps);
            Mix(ids, sizeof ids);
            Mix(&e.velA, sizeof e.velA);
            Mix(&e.velB, sizeof e.velB);
            ++digestEvents;
        }
    }

    PhysicsWorldImpl() {
        btSetCustomEnterProfileZoneFunc(&NoProfileZone);
        btSetCustomLeaveProfileZoneFunc(&NoProfileLeave);
        world.setGravity(btVector3(0, 0, 0));  // gravity is ours, so drag and useGravity act as we say
        // Every input of the filter is fixed for a Bullet object's life (a change rebuilds the object,
        // which drops its pairs), so pairs are filtered once, when they are found.
        world.getPairCache()->setOverlapFilterCallback(&filter);
        gCalculateCombinedRestitutionCallback = &AverageRestitution;
        gCalculateCombinedFrictionCallback = &AverageFriction;
        seenMatrix = Physics::matrixVersion();
        boxSphere.m_swapped = true;
        dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
        dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
        // Static colliders keep their boxes until they move; SyncObject refreshes those one by one.
        world.setForceUpdateAllAabbs(false);
        // Made once, so a step with more contacts than any before still costs no heap.
        approaching.reserve(16);
        movers.reserve(32);
        kinematics.reserve(32);
        world.kinematics = &kinematics;
        hits.reserve(64);
        touching.reserve(64);
        touchingNext.reserve(64);
        events.reserve(32);
        ordered.reserve(32);
    }

    ~PhysicsWorldImpl() {
        if (digesting)
            std::fprintf(stderr, "physics digest %016llx (%ld steps, %ld poses, %ld contacts)\n",
                         static_cast<unsigned long long>(digest), steps, digestPoses, digestEvents);
        while (!objects.empty()) Destroy(objects.back().get());
        for (Collider* c : colliders) c->id_ = 0;
    }

    // ---- records ------------------------------------------------------------------------------

    static Transform& TransformOf(const PhysicsObject& o) {
        return o.body ? o.body->transform() : o.collider->transform();
    }

    Collider* FirstCollider(const Rigidbody& rb) const {
        for (const auto& comp : rb.gameObject().components()) {
            auto* c = dynamic_cast<Collider*>(comp.get());
            if (c && c->id_ != 0) return c;
        }
        return nullptr;
    }

    PhysicsObject* Create(Collider* collider, Rigidbody* body) {
        std::unique_ptr<PhysicsObject> owned;
        if (spare.empty()) {
            owned = std::make_unique<PhysicsObject>();
        } else {
            owned = std::move(spare.back());
            spare.pop_back();
        }
        PhysicsObject* o = owned.get();
        o->collider = collider;
        o->body = body;
        if (collider) collider->object_ = o;
        if (body) body->object_ = o;
        objects.push_back(std::move(owned));
        Build(*o);
        return o;
    }

    void Destroy(PhysicsObject* o) {
        Unbuild(*o);
        if (o->collider && o->collider->object_ == o) o->collider->object_ = nullptr;
        if (o->body && o->body->object_ == o) o->body->object_ = nullptr;
        auto it = std::find_if(objects.begin(), objects.end(), [o](const auto& p) { return p.get() == o; });
        if (it != objects.end()) {
            // Kept, wiped, for the next collider: balls come and go all round.
            std::unique_ptr<PhysicsObject> done = std::move(*it);
            objects.erase(it);
            *done = PhysicsObject{};
            spare.push_back(std::move(done));
        }
    }

    void RebuildTopology() {
        topologyDirty = false;
        for (Rigidbody* rb : bodies) {
            Collider* want = FirstCollider(*rb);
            if (rb->object_ && rb->object_->collider == want) continue;
            if (rb->object_) Destroy(rb->object_);
            if (want && want->object_) Destroy(want->object_);
            Create(want, rb);
        }
        for (Collider* c : colliders) {
            if (!c->object_) Create(c, nullptr);
        }
    }

    // ---- building Bullet objects ----------------------------------------------------------------

    // Who Send() would tell of this object's trigger entries.
    static bool Hears(const PhysicsObject& o) {
        if (o.collider && o.collider->gameObject().HearsTriggers()) return true;
        const Rigidbody* rb = o.body ? o.body : o.attached;
        return rb && rb->gameObject().HearsTriggers();
    }

    // A listener added to an object after its pairs were found: its trigger pairs are looked for
    // again. One that went keeps its pairs, which only cost their tests.
    void RecheckHearing() {
        if (GameObject::componentsGeneration() == hearingChecked) return;
        hearingChecked = GameObject::componentsGeneration();
        for (auto& o : objects) {
            if (!o->object || o->hears || !Hears(*o)) continue;
            Unbuild(*o);
            Build(*o);
        }
    }

    std::unique_ptr<btCollisionShape> MakeShape(const Collider::ShapeParams& p, const Vector3& scale,
                                                float& innerRadius) const {
        const Vector3 s = glm::abs(scale);
        switch (p.kind) {
            case Collider::ShapeKind::Box: {
                Vector3 half = glm::max(glm::abs(p.dims) * s * 0.5f, Vector3(1e-4f));
                innerRadius = std::min({half.x, half.y, half.z});
                auto box = std::make_unique<btBoxShape>(Bt(half));
                box->setMargin(std::min(kBoxMargin, innerRadius * 0.5f));
                return box;
            }
            case Collider::ShapeKind::Sphere: {
                const float r = std::max(std::fabs(p.dims.x) * std::max({s.x, s.y, s.z}), 1e-4f);
                innerRadius = r;
                return std::make_unique<btSphereShape>(r);
            }
            case Collider::ShapeKind::Capsule: {
                const int axis = std::clamp(static_cast<int>(p.dims.z), 0, 2);
                const float across = axis == 0   ? MaxAbs(s.y, s.z)
                                     : axis == 1 ? MaxAbs(s.x, s.z)
                                                 : MaxAbs(s.x, s.y);
                const float r = std::max(std::fabs(p.dims.x) * across, 1e-4f);
                const float cylinder = std::max(std::fabs(p.dims.y) * s[axis] - 2.0f * r, 0.0f);
                innerRadius = r;
                if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
                if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
                return std::make_unique<btCapsuleShape>(r, cylinder);
            }
        }
        return nullptr;
    }

    // The Bullet pose of an object: its transform, moved to the collider's scaled centre.
    btTransform PoseOf(const PhysicsObject& o, const Vector3& pos, const Quaternion& rot) const {
        const Vector3 offset = rot * (o.builtCenter * o.builtScale);
        return btTransform(Bt(rot), Bt(pos + offset));
    }

    void Build(PhysicsObject& o) {
        stirred = true;
        moversDirty = true;
        o.stillKnown = false;  // a new Bullet body works its velocity out afresh
        Transform& t = TransformOf(o);
        o.transform = &t;
        const Vector3 pos = t.position();
        const Quaternion rot = t.rotation();
        o.builtScale = t.lossyScale();
        o.lastPos = pos;
        o.lastRot = rot;

        float inner = 0.05f;
        if (o.collider) {
            o.builtShape = o.collider->shapeParams();
            o.builtCenter = o.collider->center();
            o.shape = MakeShape(o.builtShape, o.builtScale, inner);
            btVector3 centre;
            o.shape->getBoundingSphere(centre, o.shapeReach);
            o.shapeReach += centre.length();
        } else {
            o.builtCenter = Vector3(0.0f);
            o.shape = std::make_unique<btSphereShape>(inner);  // a body with no collider only moves
        }
        o.layer = t.gameObject().layer;
        o.trigger = o.collider && o.collider->isTrigger();
        o.attached = o.body ? nullptr : o.collider->attachedRigidbody();
        Rigidbody* rb = o.body ? o.body : o.attached;
        o.kinematic = o.body && o.body->isKinematic;
        o.hasBody = rb != nullptr;
        o.dynamic = rb && !rb->isKinematic;
        o.owner = rb;
        o.hears = Hears(o);
        const btTransform pose = PoseOf(o, pos, rot);

        if (o.body) {
            Rigidbody& body = *o.body;
            const float mass = o.kinematic ? 0.0f : std::max(body.mass, kMinMass);
            btVector3 inertia(0, 0, 0);
            if (!o.kinematic) o.shape->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, o.shape.get(), inertia);
            info.m_startWorldTransform = pose;
            auto rigid = std::make_unique<btRigidBody>(info);
            rigid->setFlags(rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rigid->setGravity(btVector3(0, 0, 0));
            rigid->setDamping(0, 0);
            rigid->setSleepingThresholds(0.1f, 0.1f);
            if (o.kinematic) {
                // A body caught by game code stops dead, so once released it starts from rest.
                body.velocity_ = body.angularVelocity_ = Vector3(0.0f);
                body.pendingDv_ = body.pendingAngularImpulse_ = body.pendingAngularDv_ = Vector3(0.0f);
                rigid->setCollisionFlags(rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
                rigid->setActivationState(DISABLE_DEACTIVATION);
            } else {
                // Balls cross half a metre per step: sweep them so they cannot skip through thin colliders.
                o.ccdThreshold = inner * 0.5f;
                rigid->setCcdMotionThreshold(o.ccdThreshold);
                rigid->setCcdSweptSphereRadius(inner * 0.8f);
                rigid->setLinearVelocity(Bt(body.velocity_));
                rigid->setAngularVelocity(Bt(body.angularVelocity_));
            }
            o.rigid = rigid.get();
            o.object = std::move(rigid);
        } else {
            auto co = std::make_unique<btCollisionObject>();
            co->setCollisionShape(o.shape.get());
            co->setWorldTransform(pose);
            co->setCollisionFlags(co->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
            co->setActivationState(ISLAND_SLEEPING);  // as Bullet does for static bodies
            o.rigid = nullptr;
            o.object = std::move(co);
        }
        btCollisionObject& co = *o.object;
        co.setUserPointer(&o);
        if (o.trigger)
            co.setCollisionFlags(co.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        ApplyMaterial(o);
        if (o.rigid) {
            world.addRigidBody(o.rigid, 1, -1);
        } else {
            world.addCollisionObject(&co, 1, -1);
        }
    }

    void Unbuild(PhysicsObject& o) {
        stirred = true;
        moversDirty = true;
        if (o.rigid) {
            world.removeRigidBody(o.rigid);
        } else if (o.object) {
            world.removeCollisionObject(o.object.get());
        }
        o.object.reset();
        o.rigid = nullptr;
        o.shape.reset();
    }

    static void ApplyMaterial(PhysicsObject& o) {
        if (!o.collider) return;
        btCollisionObject& co = *o.object;
        if (co.getFriction() != o.collider->friction()) co.setFriction(o.collider->friction());
        if (co.getRestitution() != o.collider->bounciness()) co.setRestitution(o.collider->bounciness());
    }

    // ---- before the step ----------------------------------------------------------------------

    // The collider's sizes against those it was built from, asked of its own kind directly: the
    // kind a collider was built as is the kind it is, and every collider asks every step.
    static bool SameShape(const Collider& c, const Collider::ShapeParams& built) {
        switch (built.kind) {
            case Collider::ShapeKind::Box:
                return static_cast<const BoxCollider&>(c).BoxCollider::shapeParams() == built;
            case Collider::ShapeKind::Sphere:
                return static_cast<const SphereCollider&>(c).SphereCollider::shapeParams() == built;
            case Collider::ShapeKind::Capsule:
                return static_cast<const CapsuleCollider&>(c).CapsuleCollider::shapeParams() == built;
        }
        return c.shapeParams() == built;
    }

    bool NeedsRebuild(const PhysicsObject& o, const Transform& t, bool poseChanged) const {
        if (t.gameObject().layer != o.layer) return true;
        if (o.collider) {
            if (o.collider->isTrigger() != o.trigger) return true;
            if (!SameShape(*o.collider, o.builtShape) || o.collider->center() != o.builtCenter) return true;
        }
        if (poseChanged && t.lossyScale() != o.builtScale) return true;
        if (o.body) return o.body->isKinematic != o.kinematic;
        // Another ancestor body needs a new parent (a pose change) or a changed component list.
        if (!poseChanged && o.syncedComponents == GameObject::componentsGeneration() &&
            (!o.attached || o.attached->isKinematic != o.dynamic))
            return false;
        Rigidbody* attached = o.collider->attachedRigidbody();
        return attached != o.attached || (attached && attached->isKinematic == o.dynamic);
    }

    // !NeedsRebuild(o, t, false), its common answers worked out in line. A collider no setter touched
    // since the last sync still matches what it was built from.
    bool SameAsBuilt(const PhysicsObject& o, const Transform& t) const {
        if (t.gameObject().layer != o.layer) return false;
        if (o.collider && o.collider->changed_ &&
            (o.collider->isTrigger() != o.trigger || !SameShape(*o.collider, o.builtShape) ||
             o.collider->center() != o.builtCenter))
            return false;
        if (o.body) return o.body->isKinematic == o.kinematic;
        if (o.syncedComponents == GameObject::componentsGeneration() &&
            (!o.attached || o.attached->isKinematic != o.dynamic))
            return true;
        return !NeedsRebuild(o, t, false);
    }

    // Most colliders stand still and keep their shape: that case is answered here without the
    // full sync below.
    void SyncObject(PhysicsObject& o) {
        Transform& t = *o.transform;
        const uint64_t version = t.worldVersion();
        // Unmoved, or moved by our own write-back only: Bullet holds this very pose, the scale is the
        // one checked before the step, and the full sync would find nothing to tell it.
        if ((version == o.syncedVersion || version == o.writtenVersion) && SameAsBuilt(o, t)) {
            if (o.collider && o.collider->changed_) ApplyMaterial(o);
            o.syncedVersion = version;
            o.syncedComponents = GameObject::componentsGeneration();
        } else {
            SyncChanged(o, t, version);
        }
        // Every collider field now matches what Bullet holds.
        if (o.collider) o.collider->changed_ = false;
    }

    [[gnu::noinline]] void SyncChanged(PhysicsObject& o, Transform& t, uint64_t version) {
        if (NeedsRebuild(o, t, version != o.syncedVersion)) {
            Unbuild(o);
            Build(o);
        }
        ApplyMaterial(o);
        // Most colliders stand still: nothing to tell Bullet unless the pose changed.
        const bool poseChanged = version != o.syncedVersion;
        o.syncedVersion = version;
        o.syncedComponents = GameObject::componentsGeneration();
        // A kinematic body left where it was keeps the pose Bullet holds (it never moves one), and
        // Bullet then derives a zero velocity from it, as it would from the same pose set again.
        if (!poseChanged) return;
        const Vector3 pos = t.position();
        const Quaternion rot = t.rotation();
        const bool moved = pos != o.lastPos || rot != o.lastRot;
        btCollisionObject& co = *o.object;
        if (moved) stirred = true;
        if (o.rigid && o.kinematic) {
            // Bullet derives the kinematic body's velocity from this move.
            co.setWorldTransform(PoseOf(o, pos, rot));
        } else if (moved) {
            const btTransform pose = PoseOf(o, pos, rot);
            co.setWorldTransform(pose);
            if (o.rigid) {
                co.setInterpolationWorldTransform(pose);
                o.rigid->activate(true);
            } else {
                world.updateSingleAabb(&co);
            }
        }
        o.lastPos = pos;
        o.lastRot = rot;
    }

    void Integrate(PhysicsObject& o, float dt) {
        // Where the step starts, for the trigger sweep: the pose the sync left.
        o.beforeOrigin = o.object->getWorldTransform().getOrigin();
        o.velBefore = Vector3(0.0f);
        Rigidbody& rb = *o.body;
        btRigidBody& body = *o.rigid;
        const bool pending = rb.wake_ || rb.velocityDirty_ || rb.pendingDv_ != Vector3(0.0f) ||
                             rb.pendingAngularImpulse_ != Vector3(0.0f) ||
                             rb.pendingAngularDv_ != Vector3(0.0f);
        if (pending) body.activate(true);
        rb.wake_ = false;
        rb.velocityDirty_ = false;
        if (!body.isActive()) return;  // asleep: nothing pushes it

        Vector3 v = rb.velocity_ + rb.pendingDv_;
        if (rb.useGravity) v += Physics::gravity * dt;
        v *= 1.0f / (1.0f + std::max(rb.drag, 0.0f) * dt);

        body.updateInertiaTensor();
        Vector3 w = rb.angularVelocity_ + rb.pendingAngularDv_ +
                    Sh(body.getInvInertiaTensorWorld() * Bt(rb.pendingAngularImpulse_));
        w *= 1.0f / (1.0f + std::max(rb.angularDrag, 0.0f) * dt);
        const float maxW = std::max(rb.maxAngularVelocity, 0.0f);
        const float len = glm::length(w);
        if (len > maxW) w *= maxW / len;

        rb.pendingDv_ = rb.pendingAngularImpulse_ = rb.pendingAngularDv_ = Vector3(0.0f);
        rb.velocity_ = v;
        rb.angularVelocity_ = w;
        body.setLinearVelocity(Bt(v));
        body.setAngularVelocity(Bt(w));
        o.velBefore = v;
    }

    void ApplyConstantForces() {
        for (ConstantForce* cf : forces) {
            if (cf->force == Vector3(0.0f) && cf->torque == Vector3(0.0f)) continue;
            if (Rigidbody* rb = cf->GetComponent<Rigidbody>()) {
                if (cf->force != Vector3(0.0f)) rb->AddForce(cf->force);
                if (cf->torque != Vector3(0.0f)) rb->AddTorque(cf->torque);
            }
        }
    }

    // ---- after the step -----------------------------------------------------------------------

    void WriteBack(PhysicsObject& o) {
        Rigidbody& rb = *o.body;
        Transform& t = rb.transform();
        if (o.rigid->isActive()) {
            const btTransform& pose = o.rigid->getWorldTransform();
            const Quaternion rot = Sh(pose.getRotation());
            t.SetRotation(rot);
            t.SetPosition(Sh(pose.getOrigin()) - rot * (o.builtCenter * o.builtScale));
            o.lastPos = t.position();
            o.lastRot = t.rotation();
            // A pose that is not a number never compares equal, so the full sync must see it.
            const bool numbers = o.lastPos == o.lastPos && o.lastRot == o.lastRot;
            o.writtenVersion = numbers ? t.worldVersion() : 0;
        }
        rb.velocity_ = Sh(o.rigid->getLinearVelocity());
        rb.angularVelocity_ = Sh(o.rigid->getAngularVelocity());
    }

    void GatherManifold(const btPersistentManifold& m, bool predicted) {
        PhysicsObject* a = ObjectOf(m.getBody0());
        PhysicsObject* b = ObjectOf(m.getBody1());
        // Bullet made this manifold for a pair the filter let through, from inputs an object keeps
        // for its life (a new layer matrix rebuilds every object before the next step).
        if (!a || !b || !a->collider || !b->collider) return;
        const bool trigger = a->trigger || b->trigger;
        Hit hit{PairKey(a->collider->id_, b->collider->id_, trigger), a, b, trigger, 0, {}};
        for (int i = 0; i < m.getNumContacts() && hit.count < 4; ++i) {
            const btManifoldPoint& p = m.getContactPoint(i);
            // A solid contact counts once the solver has pushed on it, so the bodies have already
            // bounced when the game hears of it.
            const bool touches = trigger ? p.getDistance() < 0.0f : p.getAppliedImpulse() > 0.0f;
            if (!touches) continue;
            hit.points[hit.count++] = {Sh((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f),
                                       Sh(p.m_normalWorldOnB), p.getDistance()};
        }
        if (hit.count > 0) hits.push_back(hit);
    }

    // A fast body can cross a trigger between two steps: sweep its shape along the step's path.
    struct TriggerSweep : btCollisionWorld::ConvexResultCallback {
        PhysicsWorldImpl* impl;
        PhysicsObject* mover;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const PhysicsObject* other =
                ObjectOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return other && other->trigger && Allowed(*mover, *other);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            PhysicsObject* other = ObjectOf(r.m_hitCollisionObject);
            Hit hit{PairKey(mover->collider->id_, other->collider->id_, true), mover, other, true, 1, {}};
            hit.points[0] = {Sh(r.m_hitPointLocal), Sh(r.m_hitNormalLocal), 0.0f};
            impl->hits.push_back(hit);
            return m_closestHitFraction;  // keep collecting every trigger on the path
        }
    };

    void SweepTriggers(PhysicsObject& o) {
        if (!o.isDynamicBody() || !o.collider || o.trigger) return;
        const btTransform& after = o.object->getWorldTransform();
        if ((after.getOrigin() - o.beforeOrigin).length() <= o.ccdThreshold) return;
        // The box the step swept, a little wider than the shape.
        btVector3 lo = after.getOrigin(), hi = lo;
        lo.setMin(o.beforeOrigin);
        hi.setMax(o.beforeOrigin);
        const btScalar reach = o.shapeReach + 0.05f;
        lo -= btVector3(reach, reach, reach);
        hi += btVector3(reach, reach, reach);
        // The few triggers near the path are swept one by one, as the broadphase walk would hand
        // them over, without walking the whole tree for them.
        TriggerSweep sweep;
        sweep.impl = this;
        sweep.mover = &o;
        const btTransform from(after.getBasis(), o.beforeOrigin);
        const auto* cast = static_cast<const btConvexShape*>(o.shape.get());
        for (size_t i = 0; i < objects.size(); ++i) {
            PhysicsObject& other = *objects[i];
            if (!other.trigger || !other.object) continue;
            btCollisionObject* target = other.object.get();
            btBroadphaseProxy* proxy = target->getBroadphaseHandle();
            if (!proxy || !TestAabbAgainstAabb2(lo, hi, proxy->m_aabbMin, proxy->m_aabbMax)) continue;
            if (!sweep.needsCollision(proxy)) continue;
            btCollisionWorld::objectQuerySingle(cast, from, after, target, target->getCollisionShape(),
                                                target->getWorldTransform(), sweep, 0.0f);
        }
    }

    void CollectContacts() {
        hits.clear();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            GatherManifold(*dispatcher.getManifoldByIndexInternal(i), false);
        }
        // Contacts predicted for fast bodies only stop them at the surface; the step after, the real
        // contact is solved (the ball bounces) and reported. Reporting the prediction would let a
        // handler turn the other collider into a trigger before the bounce, and the ball pass through.
        for (PhysicsObject* o : movers) {
            if (o->collider && !o->trigger) SweepTriggers(*o);
        }

        // A handful of hits: an insertion sort keeps the first of equal keys and needs no buffer.
        for (size_t i = 1; i < hits.size(); ++i) {
            for (size_t j = i; j > 0 && hits[j].key < hits[j - 1].key; --j) std::swap(hits[j], hits[j - 1]);
        }
        hits.erase(
            std::unique(hits.begin(), hits.end(), [](const Hit& x, const Hit& y) { return x.key == y.key; }),
            hits.end());

        events.clear();
        touchingNext.clear();
        for (const Hit& h : hits) {
            if (std::binary_search(touching.begin(), touching.end(), h.key)) {
                touchingNext.push_back(h.key);
                continue;
            }
            Event e{h.a->collider, h.b->collider,    h.trigger,       h.count,
                    h.points,      VelocityOf(*h.a), VelocityOf(*h.b)};
            if (!h.trigger) {
                RefinePoints(*h.a, *h.b, e);
                // A fast body is first only slowed to reach the surface; the bounce comes a step
                // later. Report the contact once it is resolved, so handlers see the bounce, with
                // the speeds the bodies met at.
                auto seen = std::find_if(approaching.begin(), approaching.end(),
                                         [&](const Approach& x) { return x.key == h.key; });
                if (StillApproaching(*h.a, *h.b, e)) {
                    if (seen == approaching.end())
                        approaching.push_back({h.key, e.velA, e.velB, steps});
                    else
                        seen->step = steps;
                    continue;
                }
                if (seen != approaching.end()) {
                    e.velA = seen->velA;
                    e.velB = seen->velB;
                }
            }
            touchingNext.push_back(h.key);
            events.push_back(e);
        }
        // Pairs that parted before their contact was resolved start afresh.
        approaching.erase(std::remove_if(approaching.begin(), approaching.end(),
                                         [this](const Approach& x) { return x.step != steps; }),
                          approaching.end());
        touching.swap(touchingNext);
    }

    // A predicted contact is placed where the sweep began; once the ball has reached the other
    // collider a closest-point query tells where they actually meet.
    struct PairPoints : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* a = nullptr;
        Event* event = nullptr;
        int found = 0;
        btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            if (found >= 4 || p.getDistance() >= kContactOffset) return 0;
            const float sign = w0->getCollisionObject() == a ? 1.0f : -1.0f;
            event->points[static_cast<size_t>(found++)] = {
                Sh((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f), Sh(p.m_normalWorldOnB) * sign,
                p.getDistance()};
            return 0;
        }
    };

    void RefinePoints(PhysicsObject& a, PhysicsObject& b, Event& e) {
        Event refined = e;
        PairPoints query;
        query.a = a.object.get();
        query.event = &refined;
        world.contactPairTest(a.object.get(), b.object.get(), query);
        if (query.found == 0) return;
        refined.count = query.found;
        e = refined;
    }

    static Vector3 VelocityNow(const PhysicsObject& o) {
        return o.isDynamicBody() ? Sh(o.rigid->getLinearVelocity()) : Vector3(0.0f);
    }

    // The first point's normal points from b toward a.
    static bool StillApproaching(const PhysicsObject& a, const PhysicsObject& b, const Event& e) {
        if (e.count <= 0) return false;
        const float closing = glm::dot(VelocityNow(a) - VelocityNow(b), e.points[0].normal);
        return closing < -kApproachSpeed;
    }

    static Vector3 VelocityOf(const PhysicsObject& o) {
        if (o.isDynamicBody()) return o.velBefore;
        if (o.rigid) return Sh(o.rigid->getLinearVelocity());
        return Vector3(0.0f);
    }

    // ---- callbacks ----------------------------------------------------------------------------

    static bool Live(const Collider& c) {
        const GameObject& go = c.gameObject();
        return c.id_ != 0 && go.activeInHierarchy() && !go.isDestroying();
    }

    // The collider's own object hears it, and so does its body's object when that is another one.
    template <class Fn>
    static void Send(Collider& receiver, Fn&& fn) {
        GameObject* targets[2] = {&receiver.gameObject(), nullptr};
        if (Rigidbody* rb = receiver.attachedRigidbody(); rb && &rb->gameObject() != targets[0]) {
            targets[1] = &rb->gameObject();
        }
        for (GameObject* go : targets) {
            if (!go) continue;
            const auto& comps = go->components();
            for (size_t i = 0; i < comps.size(); ++i) {
                if (go->isDestroying() || !go->activeInHierarchy()) break;
                fn(*comps[i]);
            }
        }
    }

    void FillCollision(const Event& e, Collider& other, bool flip, const Vector3& self, const Vector3& them) {
        scratch.collider = &other;
        scratch.rigidbody = other.attachedRigidbody();
        scratch.relativeVelocity = them - self;
        scratch.contacts.clear();
        for (int i = 0; i < e.count; ++i) {
            ContactPoint p = e.points[static_cast<size_t>(i)];
            if (flip) p.normal = -p.normal;
            scratch.contacts.push_back(p);
        }
    }

    void Deliver() {
        // Triggers first: a ball that reaches the catching zone in the same step as the gloves
        // behind it is caught, not blocked.
        ordered.clear();
        for (const Event& e : events)
            if (e.trigger) ordered.push_back(e);
        for (const Event& e : events)
            if (!e.trigger) ordered.push_back(e);
        for (size_t i = 0; i < ordered.size(); ++i) {
            const Event e = ordered[i];  // a callback may add colliders, never events
            Collider* a = e.a.get();
            Collider* b = e.b.get();
            if (!a || !b || !Live(*a) || !Live(*b)) continue;
            if (e.trigger) {
                Send(*a, [b](Component& c) { c.OnTriggerEnter(*b); });
                if (!Live(*a) || !Live(*b)) continue;
                Send(*b, [a](Component& c) { c.OnTriggerEnter(*a); });
            } else {
                FillCollision(e, *b, false, e.velA, e.velB);
                Send(*a, [this](Component& c) { c.OnCollisionEnter(scratch); });
                if (!Live(*a) || !Live(*b)) continue;
                FillCollision(e, *a, true, e.velB, e.velA);
                Send(*b, [this](Component& c) { c.OnCollisionEnter(scratch); });
            }
        }
    }

    // ---- the step -----------------------------------------------------------------------------

    // The broadphase reorders its tree and drops parted pairs a few a step, and that order decides
    // the order contacts are solved in later: a skipped step still takes its part of that. Nothing
    // moved, so every awake object's box is the one it holds.
    void TickBroadphase() {
        const btCollisionObjectArray& all = world.getCollisionObjectArray();
        for (int i = 0; i < all.size(); ++i) {
            btCollisionObject* co = all[i];
            if (!co->isActive()) continue;
            btBroadphaseProxy* proxy = co->getBroadphaseHandle();
            const btVector3 lo = proxy->m_aabbMin, hi = proxy->m_aabbMax;
            broadphase.setAabb(proxy, lo, hi, &dispatcher);
        }
        broadphase.calculateOverlappingPairs(&dispatcher);
    }

    void RefreshMovers() {
        if (!moversDirty) return;
        moversDirty = false;
        movers.clear();
        kinematics.clear();
        for (auto& o : objects) {
            if (o->isDynamicBody()) movers.push_back(o.get());
            if (o->rigid && o->kinematic) kinematics.push_back(o.get());
        }
    }

    bool AnyAwake() const {
        for (const PhysicsObject* o : movers)
            if (o->rigid->isActive()) return true;
        return false;
    }

    void Step(float dt) {
        if (topologyDirty) RebuildTopology();
        if (Physics::matrixVersion() != seenMatrix) {
            seenMatrix = Physics::matrixVersion();
            for (auto& o : objects) {
                Unbuild(*o);
                Build(*o);
            }
        }
        RecheckHearing();
        ApplyConstantForces();
        for (auto& o : objects) SyncObject(*o);
        RefreshMovers();
        for (PhysicsObject* o : movers) Integrate(*o, dt);
        // Between kicks nothing moves: a step would only find what the last one found.
        const bool still = !stirred && approaching.empty() && !AnyAwake();
        stirred = false;
        if (still && settled) {
            TickBroadphase();
            ++steps;
            return;
        }
        world.stepSimulation(dt, 1, dt);
        ++steps;
        settled = still && !AnyAwake();
        for (PhysicsObject* o : movers) WriteBack(*o);
        CollectContacts();
        if (digesting) MixStep();
        Deliver();
    }
};

// ---- PhysicsWorld -------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(App&) : impl_(std::make_unique<PhysicsWorldImpl>()), previous_(g_instance) {
    g_instance = this;
}

PhysicsWorld::~PhysicsWorld() {
    impl_.reset();
    if (g_instance == this) g_instance = previous_;
}

PhysicsWorld* PhysicsWorld::Instance() {
    return g_instance;
}

void PhysicsWorld::FixedStep(float dt) {
    if (dt > 0.0f) impl_->Step(dt);
}

long PhysicsWorld::stepCount() const {
    return impl_->steps;
}
size_t PhysicsWorld::objectCount() const {
    return static_cast<size_t>(impl_->world.getNumCollisionObjects());
}

void PhysicsWorld::Add(Collider& c) {
    if (c.id_ != 0) return;
    c.id_ = impl_->nextId++;
    impl_->colliders.push_back(&c);
    impl_->topologyDirty = true;
}

void PhysicsWorld::Remove(Collider& c) {
    auto& list = impl_->colliders;
    auto it = std::find(list.begin(), list.end(), &c);
    if (it == list.end()) return;
    list.erase(it);
    c.id_ = 0;
    if (PhysicsObject* o = c.object_) {
        impl_->Destroy(o);  // a body losing its shape is rebuilt with the next one, or none
        impl_->topologyDirty = true;
    }
}

void PhysicsWorld::Add(Rigidbody& rb) {
    auto& list = impl_->bodies;
    if (std::find(list.begin(), list.end(), &rb) != list.end()) return;
    list.push_back(&rb);
    impl_->topologyDirty = true;
}

void PhysicsWorld::Remove(Rigidbody& rb) {
    auto& list = impl_->bodies;
    auto it = std::find(list.begin(), list.end(), &rb);
    if (it == list.end()) return;
    list.erase(it);
    if (PhysicsObject* o = rb.object_) {
        impl_->Destroy(o);  // its collider becomes a static one
        impl_->topologyDirty = true;
    }
}

void PhysicsWorld::Add(ConstantForce& cf) {
    auto& list = impl_->forces;
    if (std::find(list.begin(), list.end(), &cf) == list.end()) list.push_back(&cf);
}

void PhysicsWorld::Remove(ConstantForce& cf) {
    auto& list = impl_->forces;
    list.erase(std::remove(list.begin(), list.end(), &cf), list.end());
}

bool Rigidbody::IsSleeping() const {
    return object_ && object_->rigid && !object_->rigid->isActive();
}

}  // namespace sh
