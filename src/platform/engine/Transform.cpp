/*
 * Keeps a tree of poses and derives world values from local ones on request. A write or a new
 * parent flags the level and its descendants as changed; the next matrix or version read gives the
 * flagged levels fresh versions from the top down, and matrices are built later still, only when
 * asked for. World setters convert into the parent's space and end in the local setters, so they
 * share that one path. Rotation and scale are instead multiplied up the parent chain on each call,
 * without the cache.
 */
#include "platform/engine/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/GameObject.h"

namespace sh {

Transform::Transform(GameObject& owner) : owner_(owner) {}

Transform::~Transform() {
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    // Children outlive this level as roots with their local values kept, so their world pose can
    // jump.
    for (Transform* child : children_) {
        child->parent_ = nullptr;
        if (!child->changed_) child->MarkChanged();
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) {
        if (parent_->children_.capacity() == 0) parent_->children_.reserve(4);
        parent_->children_.push_back(this);
    }
    // Needed even when the setters below run, since they skip marking if the local bits come out
    // the same.
    if (!changed_) MarkChanged();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // World scale 2 under a parent scale of 4 gives local 0.5; an axis the parent flattens to
        // 0 gets 0 instead of a division by zero.
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1.0f);
        SetLocalScale(Vector3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                             ps.z != 0 ? worldScale.z / ps.z : 0));
    }
    owner_.RefreshActive();
}

Transform* Transform::Find(std::string_view childName) const {
    for (Transform* child : children_) {
        if (child->owner_.name == childName) return child;
    }
    return nullptr;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// A transform counts as its own child here.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &other) return true;
    }
    return false;
}

namespace {
// Only ever grows (never reset between apps), so a version is never reused.
uint64_t nextVersion = 0;
}  // namespace

void Transform::MarkChanged() {
    changed_ = true;
    for (Transform* child : children_)
        if (!child->changed_) child->MarkChanged();
}

const glm::mat4& Transform::WorldMatrix() const {
    if (changed_) Revalidate();
    if (matrixStale_) ComputeMatrix();
    return world_;
}

void Transform::Revalidate() const {
    // Ancestors go first: were this flag cleared under a parent still changed, the parent's next
    // write would skip marking and leave this level stale.
    if (parent_ && parent_->changed_) parent_->Revalidate();
    version_ = ++nextVersion;
    matrixStale_ = true;
    changed_ = false;
}

void Transform::ComputeMatrix() const {
    // The ancestors' versions hold (the caller made sure): their matrices belong to them.
    const glm::mat4* parentWorld = nullptr;
    if (parent_) {
        // A parent may hold a valid version whose matrix was never built.
        if (parent_->matrixStale_) parent_->ComputeMatrix();
        parentWorld = &parent_->world_;
    }
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    world_ = parentWorld ? *parentWorld * local : local;
    matrixStale_ = false;
}

const glm::mat4& Transform::InverseWorldMatrix() const {
    const glm::mat4& world = WorldMatrix();
    // WorldMatrix must run first, as it may renew version_. Versions start at 1, so the initial 0
    // forces a first inversion.
    if (inverseVersion_ != version_) {
        inverseWorld_ = glm::inverse(world);
        inverseVersion_ = version_;
    }
    return inverseWorld_;
}

glm::mat4 Transform::localToWorldMatrix() const {
    return WorldMatrix();
}

glm::mat4 Transform::worldToLocalMatrix() const {
    return InverseWorldMatrix();
}

Vector3 Transform::position() const {
    return parent_ ? Vector3(parent_->WorldMatrix() * Vector4(localPosition_, 1.0f)) : localPosition_;
}

void Transform::SetPosition(const Vector3& world) {
    SetLocalPosition(parent_ ? Vector3(parent_->InverseWorldMatrix() * Vector4(world, 1.0f)) : world);
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& world) {
    // With the parent at 90 degrees about y and a world target of 120, the local turn is 30.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

Vector3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(WorldMatrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(InverseWorldMatrix() * Vector4(world, 1.0f));
}

}  // namespace sh
