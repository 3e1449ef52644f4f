#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace sh {

class GameObject;

// Position, rotation and scale relative to the parent; world values are derived on request.
class Transform {
  public:
    explicit Transform(GameObject& owner);
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    Vector3 localPosition{0.0f};
    Quaternion localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 localScale{1.0f};

    Transform* parent() const { return parent_; }
    // worldPositionStays keeps the world pose; otherwise the local values are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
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
    Vector3 localEulerAngles() const { return QuatToEuler(localRotation); }
    void SetLocalEulerAngles(const Vector3& degrees) { localRotation = EulerToQuat(degrees); }
    Vector3 lossyScale() const;

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    bool IsChildOf(const Transform& other) const;
    // While one is alive nothing may write a transform: engine passes that only read poses (physics
    // sync, pointer tests) and run no game code. Each world matrix is then confirmed once per scope,
    // so objects sharing ancestors do not check them again and again.
    class ReadScope {
      public:
        ReadScope();
        ~ReadScope();
        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;

      private:
        bool outer_;
    };

    // Changes whenever the world matrix does (and never repeats), for caches of derived values.
    uint64_t worldVersion() const {
        EnsureVersion();
        return version_;
    }

  private:
    friend class GameObject;
    // The world matrix, rebuilt only when this pose or an ancestor's has changed since last time.
    const glm::mat4& WorldMatrix() const;
    // The version alone: a pose that changed gets a new one at once, and its matrix is worked out
    // when first asked for (a moving leaf the physics only asks the version of never needs one).
    void EnsureVersion() const;
    void ScopedEnsureVersion() const;
    void Revalidate() const;     // this level's version, after its ancestors'
    void ComputeMatrix() const;  // from the pose the current version was given for
    bool CacheHolds() const;     // this level's matrix still matches its pose and its parent's
    const glm::mat4& InverseWorldMatrix() const;

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    // The local fields are public and written freely, so the cache remembers the pose it was built
    // from and the version of the parent matrix it used. Versions are unique across all transforms,
    // so a parent swapped for another (even at the same address) never matches by accident.
    mutable Vector3 cachedPosition_{0.0f};
    mutable Quaternion cachedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Vector3 cachedScale_{1.0f};
    mutable const Transform* cachedParent_ = nullptr;
    mutable uint64_t cachedParentVersion_ = 0;
    mutable uint64_t version_ = 0;      // 0: nothing cached yet
    mutable bool matrixStale_ = false;  // world_ is not yet the matrix of version_
    mutable uint64_t inverseVersion_ = 0;
    mutable uint64_t confirmedIn_ = 0;      // the read scope that last confirmed world_
    static inline uint64_t readScope_ = 0;  // 0: none open
    mutable glm::mat4 world_{1.0f};
    mutable glm::mat4 inverseWorld_{1.0f};
};

}  // namespace sh
