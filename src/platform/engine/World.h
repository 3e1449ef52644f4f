#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Routine.h"

namespace sh {

// Every live object of the running app, and the scheduler of their hooks, delayed calls and routines.
class World {
  public:
    World();
    ~World();
    static World& Current();
    static bool HasCurrent();

    // A new empty object; its components wake as they are added, or when the enclosing build ends.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);
    // Deferred to the end of the frame: OnDisable, then OnDestroy, children included.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    void DestroyAfter(GameObject* object, float seconds);  // scaled time
    void DontDestroyOnLoad(GameObject* object);

    // Everything created between Begin and End wakes together at End (a prefab or a scene build).
    void BeginBuild() { ++buildDepth_; }
    void EndBuild();

    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    size_t componentCount() const;

    // Frame phases, in the order App runs them.
    void RunPendingStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunTimers();
    void RunLateUpdate();
    void RunGUI();
    void FlushDestroys();
    // Destroys everything not marked to survive scene loads (immediately, hooks included).
    void UnloadSceneObjects();
    void DestroyAllNow();

    // Used by Component.
    void AddTimer(Component* owner, std::string_view name, double due, std::function<void()> fn);
    void CancelTimers(const Component* owner, std::string_view name, bool all);
    bool HasTimer(const Component* owner, std::string_view name, bool any) const;
    void AddRoutine(Component* owner, Routine::handle_type handle);
    void StopRoutines(const Component* owner);

  private:
    friend class GameObject;
    friend class Component;
    void Register(Component* c, unsigned hooks);
    void Unregister(Component* c);
    void Wake(Component* c);  // Awake/OnEnable/OnDisable as the component's state asks
    void QueueDestroy(GameObject* go);
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void Compact();
    bool Resume(size_t index);

    // A delayed call's name is held inline when short (they all are, and a kick makes several), so
    // asking for one costs no heap.
    class TimerName {
      public:
        TimerName() = default;
        explicit TimerName(std::string_view text) {
            if (text.size() < sizeof short_) {
                text.copy(short_, text.size());
                shortSize_ = static_cast<unsigned char>(text.size());
            } else {
                long_ = text;
                isLong_ = true;
            }
        }
        std::string_view view() const {
            return isLong_ ? std::string_view(long_) : std::string_view(short_, shortSize_);
        }
        bool operator==(std::string_view other) const { return view() == other; }

      private:
        char short_[40] = {};
        unsigned char shortSize_ = 0;
        bool isLong_ = false;
        std::string long_;
    };
    struct Timer {
        Handle<Component> owner;
        const Component* ownerRaw;
        TimerName name;
        double due;
        uint64_t seq;
        std::function<void()> fn;
    };
    struct Running {
        Handle<Component> owner;
        const Component* ownerRaw;
        Routine::handle_type handle;
        uint64_t startedFrame;
    };

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> updates_, fixedUpdates_, lateUpdates_, guis_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> pendingWake_;
    std::vector<Handle<GameObject>> pendingDestroy_;  // null once gone with an earlier subtree
    std::vector<Component*> pendingComponentDestroy_;
    std::vector<Timer> timers_;
    std::vector<Timer> dueBatch_;
    // Reused between frames, so a running scene does not allocate to start, destroy or flush.
    std::vector<Component*> startBatch_, componentBatch_;
    std::vector<Handle<GameObject>> destroyBatch_;
    std::vector<GameObject*> subtree_;
    RecycledVector<GameObject*> nowSubtree_;
    RecycledVector<std::unique_ptr<GameObject>> doomed_;
    int destroyingNow_ = 0;
    bool flushing_ = false;
    std::vector<Running> routines_;
    struct DelayedDestroy {
        Handle<GameObject> target;
        double due;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    Routine::handle_type resuming_;
    bool stopResuming_ = false;
    uint64_t timerSeq_ = 0;
    int buildDepth_ = 0;
    bool listsDirty_ = false;
    World* previous_ = nullptr;
};

// Short forms for game code.
inline GameObject* Instantiate(const PrefabRef& prefab, const Vector3& position,
                               const Quaternion& rotation = kIdentity) {
    return prefab ? World::Current().Instantiate(*prefab, position, rotation) : nullptr;
}
inline void Destroy(GameObject* object) {
    if (object) World::Current().Destroy(object);
}
inline void DontDestroyOnLoad(GameObject* object) {
    World::Current().DontDestroyOnLoad(object);
}

// Scenes are registered by name with a builder and loaded at the end of the frame.
class SceneManager {
  public:
    using Builder = std::function<void(World&)>;
    static void Register(const std::string& name, Builder builder);
    static bool IsRegistered(const std::string& name);
    // Requests a load at the end of this frame; an unknown name logs an error and changes nothing.
    static void LoadScene(const std::string& name);
    static const std::string& activeSceneName();

    // Used by App.
    static bool HasPendingLoad();
    static void CarryOutPendingLoad(World& world);
    static void ResetState();
};

// Registers a scene builder from a source file of scenes/ at start-up.
struct SceneRegistrar {
    SceneRegistrar(const std::string& name, SceneManager::Builder builder) {
        SceneManager::Register(name, std::move(builder));
    }
};

}  // namespace sh
