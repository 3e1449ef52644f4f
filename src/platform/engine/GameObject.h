#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Recycling.h"
#include "platform/engine/Transform.h"

namespace sh {

enum HookMask : unsigned {
    kHookUpdate = 1u << 0,
    kHookFixedUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookOnGUI = 1u << 3,
    kHookTrigger = 1u << 4,  // hears trigger entries
};

// Which per-frame hooks a component class overrides, so the world only calls those.
template <class T>
constexpr unsigned HooksOf() {
    unsigned mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) mask |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) mask |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) mask |= kHookOnGUI;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>)
        mask |= kHookTrigger;
    return mask;
}

class GameObject : public Object {
  public:
    explicit GameObject(std::string name);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    bool isDestroying() const { return destroying_; }
    bool survivesSceneLoad() const { return dontDestroyOnLoad_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        // Attach registers and wakes the component before this returns. The reference stays valid
        // because only ownership moves, not the component.
        Attach(std::move(owned), HooksOf<T>());
        return ref;
    }

    // Per-frame code asks the same questions again and again, so answers are remembered until the
    // component list (or a component's pending destruction) changes.
    template <class T>
    T* GetComponent() const {
        const std::type_info* type = &typeid(T);
        for (const auto& [asked, answer] : lookups_) {
            // The cast back from void* is sound only because the key is the same T that was
            // stored. Another base of the same component may sit at a different address, so each
            // asked type has its own entry.
            if (asked == type) return static_cast<T*>(answer);
        }
        T* found = nullptr;
        for (const auto& c : components_) {
            // dynamic_cast also matches base classes and interfaces, so the first component in the
            // order of adding that is a T wins.
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) {
                found = t;
                break;
            }
        }
        // A miss is stored too, as null, so asking again for an absent component costs no scan.
        lookups_.emplace_back(type, const_cast<void*>(static_cast<const void*>(found)));
        return found;
    }

    // Depth-first over this object and its descendants.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // An inactive object cuts off its whole subtree here, unless inactive ones are included.
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children()) {
            if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }

    // The same components GetComponentsInChildren finds, in the same order, without building a list.
    template <class T, class Fn>
    void ForEachComponentInChildren(Fn&& fn, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        // fn runs inside range loops over the components and children, so it must not add or
        // remove either; that could invalidate the iterators.
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) fn(*t);
        }
        for (Transform* child : transform_.children())
            child->gameObject().ForEachComponentInChildren<T>(fn, includeInactive);
    }

    template <class T>
    T* GetComponentInParent() const {
        // Starts with this object, so its own component comes before an ancestor's. Inactive
        // ancestors are searched as well.
        for (const GameObject* go = this; go;
             go = go->transform_.parent() ? &go->transform_.parent()->gameObject() : nullptr) {
            if (auto* t = go->GetComponent<T>()) return t;
        }
        return nullptr;
    }

    using ComponentList = RecycledVector<std::unique_ptr<Component>>;
    const ComponentList& components() const { return components_; }
    // Changes whenever any object's component list (or a pending destruction) changes, for caches of
    // look-ups across objects.
    static uint64_t componentsGeneration() { return componentsGeneration_; }

    // Some component here overrides OnTriggerEnter (enabled or not, as contacts are sent to all).
    bool HearsTriggers() const {
        for (const auto& c : components_)
            if (c->hooks_ & kHookTrigger) return true;
        return false;
    }

    // Scene-wide look-ups over live objects.
    static GameObject* Find(std::string_view name);        // active objects only
    static GameObject* FindWithTag(std::string_view tag);  // active objects only
    // Active objects only here too; the pointers do not own the objects.
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  private:
    friend class World;
    friend class Transform;
    friend class Component;
    void Attach(std::unique_ptr<Component> component, unsigned hooks);
    // Clears this object's answers only, but the counter is shared, so a change on one object
    // makes caches kept by generation stale everywhere.
    void ForgetLookups() const {
        lookups_.clear();
        ++componentsGeneration_;
    }
    void RefreshActive();  // recomputes activeInHierarchy for this subtree and runs the hooks

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
        }
        for (Transform* child : transform_.children())
            child->gameObject().CollectInChildren(out, includeInactive);
    }

    // Declared before components_, so it is built first and destroyed after them.
    Transform transform_;
    ComponentList components_;
    // Mutable because the const GetComponent fills it.
    mutable RecycledVector<std::pair<const std::type_info*, void*>> lookups_;
    static inline uint64_t componentsGeneration_ = 1;
    bool activeSelf_ = true;
    // Stored, not worked out on reading, so RefreshActive must run after activeSelf_ or the parent
    // changes.
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool dontDestroyOnLoad_ = false;
    size_t removalIndex_ = 0;  // 1 + its place in the subtree being removed, while it is
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

}  // namespace sh
