/*
 * Links transforms into a tree and derives world poses from local ones, with matrices cached under
 * version numbers. Asking for a matrix or version walks up the parents, comparing each level's
 * fields with the copy its cache was built from. Where one differs, that level and those below it
 * on the path get new versions; a matrix or its inverse is worked out only when asked for. The
 * spare lists, version counters and read scope are shared by all transforms without locking, so
 * use has to stay on one thread.
 */
#include "platform/engine/Transform.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/GameObject.h"

namespace sh {

namespace {
// Children lists of transforms that are gone, kept for new ones (see GameObject's spare lists).
std::vector<std::vector<Transform*>>& SpareChildLists() {
    // Never freed, so a transform destroyed during static destruction can still hand its list
    // back.
    static auto* spares = new std::vector<std::vector<Transform*>>();
    return *spares;
}
constexpr size_t kMaxSpareChildLists = 256;
}  // namespace

Transform::Transform(GameObject& owner) : owner_(owner) {
    auto& spares = SpareChildLists();
    if (!spares.empty()) {
        children_ = std::move(spares.back());
        spares.pop_back();
    }
}

Transform::~Transform() {
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    // The children become roots with their local values untouched, so those values now count as
    // world values.
    for (Transform* child : children_) child->parent_ = nullptr;
    children_.clear();
    auto& spares = SpareChildLists();
    if (children_.capacity() != 0 && spares.size() < kMaxSpareChildLists) {
        // Reserving the full limit once means later destructors never grow this list.
        if (spares.capacity() == 0) spares.reserve(kMaxSpareChildLists);
        spares.push_back(std::move(children_));
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    // Read before the link changes, since all three go through the old parent.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // Undoes the new parent's scale per axis: world scale 6 under a parent scale of 2 gives
        // local 3. An axis where the parent has 0 gets 0 instead of a division by zero.
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1.0f);
        localScale = Vector3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                             ps.z != 0 ? worldScale.z / ps.z : 0);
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

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &other) return true;
    }
    return false;
}

namespace {

// Only ever grows (never reset between apps), so a version is never reused.
uint64_t nextVersion = 0;

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

// Looks at this level alone and trusts the parent's stored version, so a true result proves the
// matrix only once the ancestors are known to be current.
bool Transform::CacheHolds() const {
    // Bitwise comparison: a changed sign of zero or a NaN must rebuild exactly as before.
    return version_ != 0 && cachedParent_ == parent_ &&
           cachedParentVersion_ == (parent_ ? parent_->version_ : 0) &&
           SameBits(cachedPosition_, localPosition) && SameBits(cachedRotation_, localRotation) &&
           SameBits(cachedScale_, localScale);
}

namespace {
uint64_t lastReadScope = 0;  // only grows, so a scope's number is never seen again
}  // namespace

// A nested scope keeps the number already open and only the outermost closes it, so confirmations
// made inside last until then.
Transform::ReadScope::ReadScope() : outer_(readScope_ == 0) {
    if (outer_) readScope_ = ++lastReadScope;
}

Transform::ReadScope::~ReadScope() {
    if (outer_) readScope_ = 0;
}

const glm::mat4& Transform::WorldMatrix() const {
    EnsureVersion();
    if (matrixStale_) ComputeMatrix();
    return world_;
}

void Transform::EnsureVersion() const {
    if (readScope_ != 0) {
        ScopedEnsureVersion();
        return;
    }
    // Nearly always nothing on the way up has changed: check that in one loop, without the
    // recursion that brings the first changed ancestor and those below it up to date.
    for (const Transform* t = this; t; t = t->parent_) {
        if (!t->CacheHolds()) {
            Revalidate();
            return;
        }
    }
}

void Transform::ScopedEnsureVersion() const {
    const uint64_t scope = readScope_;
    if (confirmedIn_ == scope) return;
    bool holds = true;
    // Stopping at the first confirmed ancestor is enough, because confirming a transform also
    // confirms everything above it. Of two siblings read in one scope, the second checks only
    // itself.
    for (const Transform* t = this; t && t->confirmedIn_ != scope; t = t->parent_) {
        if (!t->CacheHolds()) {
            holds = false;
            break;
        }
    }
    if (!holds) Revalidate();
    for (const Transform* t = this; t && t->confirmedIn_ != scope; t = t->parent_) t->confirmedIn_ = scope;
}

void Transform::Revalidate() const {
    // The parent goes first, because its new version is what makes this level's cache fail. If a
    // moved parent goes from version 5 to 9, a child that remembers 5 no longer matches and takes
    // 10.
    if (parent_) parent_->EnsureVersion();
    if (CacheHolds()) return;
    cachedPosition_ = localPosition;
    cachedRotation_ = localRotation;
    cachedScale_ = localScale;
    cachedParent_ = parent_;
    cachedParentVersion_ = parent_ ? parent_->version_ : 0;
    version_ = ++nextVersion;
    matrixStale_ = true;
}

void Transform::ComputeMatrix() const {
    // The ancestors' versions hold (the caller made sure): their matrices belong to them.
    const glm::mat4* parentWorld = nullptr;
    if (parent_) {
        if (parent_->matrixStale_) parent_->ComputeMatrix();
        parentWorld = &parent_->world_;
    }
    // A point is scaled first, then rotated, then moved: with scale 2, no rotation and position
    // (5, 0, 0), the point (1, 0, 0) lands at (7, 0, 0).
    glm::mat4 local = glm::translate(glm::mat4(1.0f), cachedPosition_) * glm::mat4_cast(cachedRotation_) *
                      glm::scale(glm::mat4(1.0f), cachedScale_);
    world_ = parentWorld ? *parentWorld * local : local;
    matrixStale_ = false;
}

const glm::mat4& Transform::InverseWorldMatrix() const {
    const glm::mat4& world = WorldMatrix();
    // WorldMatrix has just brought version_ up to date, so it must run before this comparison.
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
    // Needs only the parent's matrix, so reading a position leaves this transform's own cache
    // alone.
    return parent_ ? Vector3(parent_->WorldMatrix() * Vector4(localPosition, 1.0f)) : localPosition;
}

void Transform::SetPosition(const Vector3& world) {
    localPosition = parent_ ? Vector3(parent_->InverseWorldMatrix() * Vector4(world, 1.0f)) : world;
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(const Quaternion& world) {
    localRotation = parent_ ? glm::inverse(parent_->rotation()) * world : world;
}

// Multiplies axis by axis and ignores rotation, so under a rotated, unevenly scaled chain it only
// approximates the world scale.
Vector3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale : localScale;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(WorldMatrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(InverseWorldMatrix() * Vector4(world, 1.0f));
}

}  // namespace sh
