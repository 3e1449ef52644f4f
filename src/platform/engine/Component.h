#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace sh {

class GameObject;
class Transform;
class Collider;
struct Collision;

// Base of every behaviour. Hooks are called by the world in this order: Awake and OnEnable when an
// active object is created (after its whole group is built), Start once before the first Update, then
// FixedUpdate / Update / LateUpdate every frame; OnDisable and OnDestroy when destroyed (end of frame).
// Overrides of the hooks must be public: the world looks them up when the component is added.
class Component : public Object {
  public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const { return live_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnClick() {}
    virtual void OnGUI() {}

    // Delayed calls by name, on scaled time; they die with the component.
    void Invoke(std::string_view name, float delaySeconds, std::function<void()> fn);
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view name) const;

    // Routines stop with StopAllCoroutines, when the object is deactivated, and when it is destroyed.
    void StartCoroutine(Routine routine);
    void StopAllCoroutines();

    template <class T>
    T* GetComponent() const;

  private:
    friend class GameObject;
    friend class World;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // OnEnable ran and OnDisable has not
    bool started_ = false;
    bool startQueued_ = false;
    bool destroying_ = false;
    bool wakeQueued_ = false;
    unsigned hooks_ = 0;
};

}  // namespace sh
