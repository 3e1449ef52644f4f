#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Recycling.h"

namespace sh {

class GameObject;

// Position, rotation and scale relative to the parent; world values are derived on request. Every
// write goes through a setter, which marks this transform and those below it as changed, so a reader
// tells an unchanged pose by one flag instead of comparing the poses up the chain.
class Transform {
  public:
    explicit Transform(GameObject& owner);
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    // Writing the very bits already held changes nothing (a sign of zero or a NaN does).
    void SetLocalPosition(const Vector3& v) {
        if (!SameBits(v, localPosition_)) {
            localPosition_ = v;
            Touch();
        }
    }
    void SetLocalRotation(const Quaternion& q) {
        if (!SameBits(q, localRotation_)) {
            localRotation_ = q;
            Touch();
        }
    }
    void SetLocalScale(const Vector3& v) {
        if (!SameBits(v, localScale_)) {
            localScale_ = v;
            Touch();
        }
    }

    Transform* parent() const { return parent_; }
    // worldPositionStays keeps the world pose; otherwise the local values are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    using ChildList = RecycledVector<Transform*>;
    const ChildList& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_[static_cast<size_t>(i)]; }
    Transform* Find(std::string_view childName) const;  // direct children only
    Transform& root();

    Vector3 position() const;
    void SetPosition(const Vector3& world);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& world);
    Vector3 eulerAngles() const { return QuatToEuler(rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(EulerToQuat(degrees)); }
    Vector3 localEulerAngles() const { return QuatToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }
    Vector3 lossyScale() const;

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    bool IsChildOf(const Transform& other) const;
    // Changes whenever the world matrix does (and never repeats), for caches of derived values.
    uint64_t worldVersion() const {
        if (changed_) Revalidate();
        return version_;
    }

  private:
    friend class GameObject;
    template <class T>
    static bool SameBits(const T& a, const T& b) {
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    }
    // Marks this level and every one below it: their world matrices follow this pose.
    void Touch() {
        if (!changed_) MarkChanged();
    }
    void MarkChanged();
    // The world matrix, rebuilt only when this pose or an ancestor's has changed since last time.
    const glm::mat4& WorldMatrix() const;
    // A new version for this level, after its ancestors'; its matrix is worked out when first asked
    // for (a moving leaf the physics only asks the version of never needs one).
    void Revalidate() const;
    void ComputeMatrix() const;  // from the pose the current version was given for
    const glm::mat4& InverseWorldMatrix() const;

    GameObject& owner_;
    Transform* parent_ = nullptr;
    ChildList children_;

    Vector3 localPosition_{0.0f};
    Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 localScale_{1.0f};
    // Set by a write here or above: version_ no longer stands for the pose. A changed level's
    // descendants are all changed too, so an unchanged one has unchanged ancestors.
    mutable bool changed_ = true;
    // Versions are unique across all transforms and never repeat, so caches keyed by them never
    // match a pose they were not made for.
    mutable uint64_t version_ = 0;
    mutable bool matrixStale_ = false;  // world_ is not yet the matrix of version_
    mutable uint64_t inverseVersion_ = 0;
    mutable glm::mat4 world_{1.0f};
    mutable glm::mat4 inverseWorld_{1.0f};
};

}  // namespace sh
