/*
 * Owns the game objects and drives their components through each frame. Phase passes walk one hook
 * list each, while wakes, starts and destroys wait in queues, so hooks can create and destroy
 * objects without upsetting a walk in progress. Destruction leaves null holes in the hook lists,
 * which Compact closes once the flush is over. Timers, timed destroys and coroutines are all
 * advanced by RunTimers, and hold their owners by handle so that one that has gone is noticed. The
 * scene part at the end keeps builders by name and swaps scenes through the same unload and build
 * steps.
 */
#include "platform/engine/World.h"

#include <algorithm>
#include <map>

#include "platform/engine/Debug.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"

namespace sh {
namespace {
// Head of a chain of worlds linked through previous_: a new world puts itself in front, and its
// destructor puts the earlier one back.
World* g_current = nullptr;

// Removes every match and keeps the order of the rest, which is also the order in which hooks run.
template <class T>
void EraseValue(std::vector<T>& v, const T& value) {
    v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

// Lists a parent before its children. DestroyNow counts on this: walking the list backwards frees
// children first.
template <class List>
void CollectSubtree(GameObject* go, List& out) {
    out.push_back(go);
    for (Transform* child : go->transform().children()) CollectSubtree(&child->gameObject(), out);
}
}  // namespace

namespace detail {
// The clock that timers, timed destroys and ScaledTime waits are compared with in RunTimers.
double ScaledNow() {
    return Time::time;
}
// The clock for RealTime waits in RunTimers.
double RealNow() {
    return Time::realtimeSinceStartup;
}
}  // namespace detail

World::World() : previous_(g_current) {
    g_current = this;
    // Made once with room for more than a scene holds at a time, so a burst of objects (a kick with
    // its effects, a wave of floating texts) never grows a list mid-round.
    constexpr size_t kObjects = 2048, kBurst = 256;
    objects_.reserve(kObjects);
    for (auto* list : {&updates_, &fixedUpdates_, &lateUpdates_, &guis_}) list->reserve(kObjects);
    for (auto* list :
         {&pendingStart_, &pendingWake_, &pendingComponentDestroy_, &startBatch_, &componentBatch_})
        list->reserve(kBurst);
    for (auto* list : {&pendingDestroy_, &destroyBatch_}) list->reserve(kBurst);
    subtree_.reserve(kBurst);
    nowSubtree_.reserve(kBurst);
    doomed_.reserve(kBurst);
    timers_.reserve(kBurst);
    dueBatch_.reserve(kBurst);
    routines_.reserve(kBurst);
    delayedDestroys_.reserve(kBurst);
}

// The objects go first, while g_current is still unchanged, so hooks that ask for Current() find a
// world. A world that is not the current one leaves g_current alone.
World::~World() {
    DestroyAllNow();
    if (g_current == this) g_current = previous_;
}

// Needs a world to exist; ask HasCurrent first where that is not certain.
World& World::Current() {
    return *g_current;
}
bool World::HasCurrent() {
    return g_current != nullptr;
}

// The reference stays good when objects_ grows, because the vector moves only the owning pointers
// and not the objects.
GameObject& World::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(std::move(name)));
    GameObject& go = *objects_.back();
    if (parent) go.transform().SetParent(parent, false);
    return go;
}

// The build bracket holds back Awake until the root has its position and rotation. Both are set
// after prefab.build, so they replace any pose the builder gave the root. Inside an outer build
// the wake waits for that one to end.
GameObject* World::Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
    BeginBuild();
    GameObject& root = CreateObject(prefab.name, parent);
    if (prefab.build) prefab.build(root);
    root.transform().SetPosition(position);
    root.transform().SetRotation(rotation);
    EndBuild();
    return &root;
}

// Only the outermost end wakes anything. A scene build sets the depth to 1 and an Instantiate
// within it to 2; the inner end brings it back to 1 and returns, the scene's end reaches 0 and
// runs the queue.
void World::EndBuild() {
    if (--buildDepth_ > 0) return;
    // An end without a begin would leave -1 here, and the next build would then wake too early.
    buildDepth_ = 0;
    // Wake in creation order; waking may queue more (Awake creating objects).
    for (size_t i = 0; i < pendingWake_.size(); ++i) {
        Component* c = pendingWake_[i];
        // Cleared before the call, so that a build begun inside the hook can queue this component
        // again.
        c->wakeQueued_ = false;
        Wake(c);
    }
    pendingWake_.clear();
}

// Components waiting for a flush still count, since they stay with their objects until then.
size_t World::componentCount() const {
    size_t n = 0;
    for (const auto& go : objects_) n += go->components().size();
    return n;
}

// Lists are filled in order of registration, and the passes call hooks in that order.
void World::Register(Component* c, unsigned hooks) {
    if (hooks & kHookUpdate) updates_.push_back(c);
    if (hooks & kHookFixedUpdate) fixedUpdates_.push_back(c);
    if (hooks & kHookLateUpdate) lateUpdates_.push_back(c);
    if (hooks & kHookOnGUI) guis_.push_back(c);
}

// Writes null instead of erasing, so the indexes of a pass that is walking the list stay right.
// Compact takes the holes out later.
void World::Unregister(Component* c) {
    // Only the lists it was added to, once each; the latest made are at the end.
    auto clear = [c](std::vector<Component*>& list) {
        auto found = std::find(list.rbegin(), list.rend(), c);
        if (found != list.rend()) *found = nullptr;
    };
    if (c->hooks_ & kHookUpdate) clear(updates_);
    if (c->hooks_ & kHookFixedUpdate) clear(fixedUpdates_);
    if (c->hooks_ & kHookLateUpdate) clear(lateUpdates_);
    if (c->hooks_ & kHookOnGUI) clear(guis_);
}

// Brings a component in line with its object's active state and its own enabled flag. It can be
// called again at no cost: Awake runs once, and OnEnable and OnDisable run only when live_
// changes. On an inactive object Awake is put off until a later call finds it active.
void World::Wake(Component* c) {
    if (c->destroying_) return;
    if (buildDepth_ > 0) {
        if (!c->wakeQueued_) {
            c->wakeQueued_ = true;
            pendingWake_.push_back(c);
        }
        return;
    }
    GameObject& go = *c->owner_;
    if (go.activeInHierarchy() && !go.isDestroying() && !c->awoken_) {
        // Set before the hook, so a Wake that comes back to this component from inside Awake does
        // not run it twice.
        c->awoken_ = true;
        c->Awake();
    }
    // Worked out after Awake, which may have disabled the component, deactivated the object or
    // asked for its destruction.
    bool want = go.activeInHierarchy() && !go.isDestroying() && c->enabled_ && c->awoken_ && !c->destroying_;
    if (want && !c->live_) {
        c->live_ = true;
        c->OnEnable();
        // Start is queued only until it has run once; enabling the component again later brings
        // OnEnable alone.
        if (!c->started_ && !c->startQueued_) {
            c->startQueued_ = true;
            pendingStart_.push_back(c);
        }
    } else if (!want && c->live_) {
        c->live_ = false;
        c->OnDisable();
    }
    // Deactivating the object ends its routines, while disabling just the component leaves them
    // running.
    if (!go.activeInHierarchy()) StopRoutines(c);
}

// The whole subtree is marked now but only its top is queued. A later Destroy of a child returns
// at the first test, as the child goes with the parent.
void World::Destroy(GameObject* object) {
    if (!object || object->destroying_) return;
    subtree_.clear();
    CollectSubtree(object, subtree_);
    for (GameObject* go : subtree_) go->destroying_ = true;
    pendingDestroy_.push_back(object);
}

// The component stays in its object until the flush. Wake ignores it from here on, but if it is
// live its frame hooks go on running until then.
void World::Destroy(Component* component) {
    if (!component || component->destroying_) return;
    component->destroying_ = true;
    if (component->owner_) component->owner_->ForgetLookups();
    pendingComponentDestroy_.push_back(component);
}

// A handle is kept, so an object destroyed sooner is simply dropped from the list. At time 12 a
// delay of 5 gives a due time of 17.
void World::DestroyAfter(GameObject* object, float seconds) {
    if (object) delayedDestroys_.push_back({Handle<GameObject>(object), Time::time + seconds});
}

// The mark goes on the root because UnloadSceneObjects looks at roots alone; on a child it would
// have no effect.
void World::DontDestroyOnLoad(GameObject* object) {
    if (object) object->transform().root().gameObject().dontDestroyOnLoad_ = true;
}

// Runs the last hooks, then removes the raw pointer from the lists, since the caller frees the
// component next. Timers and routines are cancelled after OnDestroy, so those the hook itself
// starts are caught too. A component that never woke gets no OnDestroy.
void World::DestroyComponentNow(Component* c) {
    if (c->live_) {
        c->live_ = false;
        c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
    CancelTimers(c, {}, true);
    StopRoutines(c);
    Unregister(c);
    EraseValue(pendingStart_, c);
    EraseValue(pendingWake_, c);
    listsDirty_ = true;
}

// Removes a whole subtree at once. The first walk disables everything and the second runs
// OnDestroy, so no OnDestroy sees a live component in the subtree. Memory is freed only after both
// walks.
void World::DestroyNow(GameObject* root) {
    // Hooks below may destroy more at once; only the outermost call borrows the kept buffer.
    RecycledVector<GameObject*> local;  // kept blocks: a nested destroy costs no heap either
    RecycledVector<GameObject*>& subtree = destroyingNow_++ == 0 ? nowSubtree_ : local;
    subtree.clear();
    CollectSubtree(root, subtree);
    for (GameObject* go : subtree) {
        go->destroying_ = true;
        for (auto& c : go->components_) {
            c->destroying_ = true;
            go->ForgetLookups();
            if (c->live_) {
                c->live_ = false;
                c->OnDisable();
            }
        }
    }
    for (GameObject* go : subtree) {
        for (auto& c : go->components_) {
            Component* raw = c.get();
            if (raw->awoken_) {
                // Cleared first, so a nested destroy that reaches this component does not run
                // OnDestroy again.
                raw->awoken_ = false;
                raw->OnDestroy();
            }
            CancelTimers(raw, {}, true);
            StopRoutines(raw);
            Unregister(raw);
            EraseValue(pendingStart_, raw);
            EraseValue(pendingWake_, raw);
        }
    }
    listsDirty_ = true;
    // Takes the root out of a parent that lives on, which would otherwise keep a child that is
    // about to be freed.
    root->transform().SetParent(nullptr, true);
    // Out of the object list in one pass (it keeps its order), then freed children first, so no
    // transform outlives its parent's bookkeeping.
    RecycledVector<std::unique_ptr<GameObject>> localDoomed;
    RecycledVector<std::unique_ptr<GameObject>>& doomed = destroyingNow_ == 1 ? doomed_ : localDoomed;
    const size_t count = subtree.size();
    doomed.clear();
    doomed.resize(count);
    // Stored as i + 1 so that 0 can mean unmarked. The pointer comparison below makes sure that a
    // mark belongs to this subtree.
    for (size_t i = 0; i < count; ++i) subtree[i]->removalIndex_ = i + 1;
    auto doomedHere = [&](size_t i) {
        const size_t at = objects_[i]->removalIndex_;
        return at != 0 && at <= count && subtree[at - 1] == objects_[i].get();
    };
    // Groups made lately sit at the end: look from there for where the first one is.
    size_t from = objects_.size(), found = 0;
    // With objects A B C D E and subtree B, D this walk meets D, then B, and stops with from = 1.
    // The next loop moves B and D to doomed and closes the gap, giving A C E with kept = 3.
    for (size_t i = objects_.size(); i-- > 0 && found < count;) {
        if (doomedHere(i)) {
            from = i;
            ++found;
        }
    }
    size_t kept = from;
    for (size_t i = from; i < objects_.size(); ++i) {
        if (doomedHere(i)) {
            doomed[objects_[i]->removalIndex_ - 1] = std::move(objects_[i]);
        } else {
            if (kept != i) objects_[kept] = std::move(objects_[i]);
            ++kept;
        }
    }
    objects_.resize(kept);
    for (size_t i = count; i-- > 0;) doomed[i].reset();
    doomed.clear();
    --destroyingNow_;
}

void World::FlushDestroys() {
    // Destroying may run hooks that destroy more; loop until quiet. A flush from inside a hook leaves
    // the work to the loop already running.
    if (flushing_) return;
    flushing_ = true;
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        std::vector<Component*>& components = componentBatch_;
        components.clear();
        // The swap leaves the pending list empty for hooks to add to while the batch is walked;
        // the outer loop picks those up.
        components.swap(pendingComponentDestroy_);
        for (Component* c : components) {
            GameObject* owner = c->owner_;
            if (owner->destroying_) continue;  // goes with its object
            DestroyComponentNow(c);
            auto& list = owner->components_;
            // Frees the component, so it has to come after DestroyComponentNow has cleared the
            // lists that point to it.
            list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
                       list.end());
            owner->ForgetLookups();
        }
        std::vector<Handle<GameObject>>& objects = destroyBatch_;
        objects.clear();
        objects.swap(pendingDestroy_);
        for (const Handle<GameObject>& handle : objects) {
            // Null when already removed as part of an earlier subtree.
            if (GameObject* go = handle.get()) DestroyNow(go);
        }
    }
    flushing_ = false;
    Compact();
}

// Moves entries to lower indexes, so it must not run while a phase pass is walking one of these
// lists.
void World::Compact() {
    if (!listsDirty_) return;
    listsDirty_ = false;
    // The cast lets both arguments agree on the template type; a bare nullptr would not.
    auto squeeze = [](std::vector<Component*>& list) { EraseValue(list, (Component*)nullptr); };
    squeeze(updates_);
    squeeze(fixedUpdates_);
    squeeze(lateUpdates_);
    squeeze(guis_);
}

void World::UnloadSceneObjects() {
    FlushDestroys();
    // Gathered first, because DestroyNow changes objects_ and would break a loop over it.
    std::vector<GameObject*> roots;
    for (const auto& go : objects_) {
        if (!go->transform().parent() && !go->dontDestroyOnLoad_) roots.push_back(go.get());
    }
    for (GameObject* go : roots) DestroyNow(go);
    // Entries for objects that survive the unload keep their due times.
    delayedDestroys_.erase(std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(),
                                          [](const DelayedDestroy& d) { return !d.target; }),
                           delayedDestroys_.end());
    Compact();
}

// Unlike UnloadSceneObjects this takes objects marked to survive loads as well.
void World::DestroyAllNow() {
    FlushDestroys();
    std::vector<GameObject*> roots;
    for (const auto& go : objects_) {
        if (!go->transform().parent()) roots.push_back(go.get());
    }
    for (GameObject* go : roots) DestroyNow(go);
    // A coroutine handle does not free its frame when dropped, so frames still left are destroyed
    // by hand.
    for (auto& r : routines_) {
        if (r.handle) r.handle.destroy();
    }
    routines_.clear();
    timers_.clear();
    Compact();
}

// Repeats until nothing is queued, so components that come alive during a Start get theirs in the
// same call. A Start that always brought another one would keep this from ending.
void World::RunPendingStarts() {
    while (!pendingStart_.empty()) {
        std::vector<Component*>& batch = startBatch_;
        batch.clear();
        batch.swap(pendingStart_);
        for (Component* c : batch) {
            // Cleared even when the component is skipped below, or Wake could not queue it again.
            c->startQueued_ = false;
            if (c->started_ || c->destroying_) continue;
            if (!c->live_) continue;  // queued again when it is next enabled
            c->started_ = true;
            c->Start();
        }
    }
}

// The four passes share these rules. The length is read once, so a component registered during the
// pass waits for the next one; indexes are used because the list may grow. Null entries are
// unregistered components, and a component gets no frame hook before its Start.
void World::RunFixedUpdate() {
    for (size_t i = 0, n = fixedUpdates_.size(); i < n; ++i) {
        Component* c = fixedUpdates_[i];
        if (c && c->live_ && c->started_) c->FixedUpdate();
    }
}

void World::RunUpdate() {
    for (size_t i = 0, n = updates_.size(); i < n; ++i) {
        Component* c = updates_[i];
        if (c && c->live_ && c->started_) c->Update();
    }
}

void World::RunLateUpdate() {
    for (size_t i = 0, n = lateUpdates_.size(); i < n; ++i) {
        Component* c = lateUpdates_[i];
        if (c && c->live_ && c->started_) c->LateUpdate();
    }
}

void World::RunGUI() {
    for (size_t i = 0, n = guis_.size(); i < n; ++i) {
        Component* c = guis_[i];
        if (c && c->live_ && c->started_) c->OnGUI();
    }
}

// The handle tells whether the owner still exists; the raw pointer is for matching and turns null
// on cancel. The same name may be added many times, and cancelling it takes them all.
void World::AddTimer(Component* owner, std::string_view name, double due, std::function<void()> fn) {
    timers_.push_back({Handle<Component>(owner), owner, TimerName(name), due, timerSeq_++, std::move(fn)});
}

void World::CancelTimers(const Component* owner, std::string_view name, bool all) {
    for (auto& t : timers_) {
        if (t.ownerRaw == owner && (all || t.name == name)) t.ownerRaw = nullptr;  // dropped when next due
    }
    for (auto& t : dueBatch_) {
        if (t.ownerRaw == owner && (all || t.name == name)) t.ownerRaw = nullptr;
    }
}

// Looks at waiting calls only. Once a call has moved to the due batch it no longer counts, even
// while it is running.
bool World::HasTimer(const Component* owner, std::string_view name, bool any) const {
    for (const auto& t : timers_) {
        if (t.ownerRaw == owner && t.owner && (any || t.name == name)) return true;
    }
    return false;
}

void World::RunTimers() {
    const double now = Time::time;
    // Delayed calls: earliest first, then in the order they were asked for.
    bool anyDue = false;
    for (const auto& t : timers_) {
        // A cancelled entry counts as due whatever its time, which is how it leaves the list.
        if (t.due <= now || !t.ownerRaw) {
            anyDue = true;
            break;
        }
    }
    if (anyDue) {
        // Split in place, keeping the order on both sides, without a temporary buffer.
        dueBatch_.clear();
        // With now = 5 and due times 1, 9, 2, 8 the batch receives 1 and 2, while 9 and 8 move to
        // slots 0 and 1 and the tail is erased. The kept++ != i test avoids moving an entry onto
        // itself.
        size_t kept = 0;
        for (size_t i = 0; i < timers_.size(); ++i) {
            Timer& t = timers_[i];
            if (t.due <= now || !t.ownerRaw)
                dueBatch_.push_back(std::move(t));
            else if (kept++ != i)
                timers_[kept - 1] = std::move(t);
        }
        timers_.erase(timers_.begin() + static_cast<long>(kept), timers_.end());
        // std::sort does not keep the order of equals, so the sequence number settles calls due at
        // the same time.
        std::sort(dueBatch_.begin(), dueBatch_.end(), [](const Timer& a, const Timer& b) {
            return a.due != b.due ? a.due < b.due : a.seq < b.seq;
        });
        // CancelTimers also marks entries of this batch, so a call cancelled by an earlier one does not run.
        for (size_t i = 0; i < dueBatch_.size(); ++i) {
            if (!dueBatch_[i].ownerRaw || !dueBatch_[i].owner) continue;
            // A call that asks for itself again goes into timers_, not this batch, so even with no
            // delay it waits for the next pass.
            auto fn = std::move(dueBatch_[i].fn);
            dueBatch_[i].ownerRaw = nullptr;
            fn();
        }
        dueBatch_.clear();
    }
    // Timed destruction.
    if (!delayedDestroys_.empty()) {
        for (size_t i = 0; i < delayedDestroys_.size();) {
            if (!delayedDestroys_[i].target) {
                delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
            } else if (delayedDestroys_[i].due <= now) {
                GameObject* target = delayedDestroys_[i].target.get();
                delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
                // Only queues the object; hooks and removal come with the next flush. The index
                // stays put, as the erase moved the next entry into this slot.
                Destroy(target);
            } else {
                ++i;
            }
        }
    }
    // Routines.
    const double real = Time::realtimeSinceStartup;
    bool finishedAny = false;
    for (size_t i = 0; i < routines_.size(); ++i) {
        // Not to be used after Resume, which may grow the vector and leave this reference
        // dangling.
        Running& r = routines_[i];
        if (!r.handle) continue;
        if (!r.owner) {
            r.handle.destroy();
            r.handle = {};
            finishedAny = true;
            continue;
        }
        const RoutineWait& w = r.handle.promise().wait;
        bool ready = false;
        switch (w.kind) {
            case WaitKind::None:
                ready = true;
                break;
            case WaitKind::NextFrame:
                // Resume stores the frame of the suspension: a routine that waits in frame 10 is
                // ready from frame 11.
                ready = static_cast<double>(Time::frameCount) > w.until;
                break;
            case WaitKind::ScaledTime:
                ready = now >= w.until;
                break;
            case WaitKind::RealTime:
                ready = real >= w.until;
                break;
            case WaitKind::Until:
                // An empty condition counts as met, so the routine cannot hang on it.
                ready = !w.ready || w.ready();
                break;
        }
        if (ready && Resume(i)) finishedAny = true;
    }
    // Slots are erased after the loop, since erasing earlier would shift the entries still to be
    // visited.
    if (finishedAny) {
        routines_.erase(
            std::remove_if(routines_.begin(), routines_.end(), [](const Running& r) { return !r.handle; }),
            routines_.end());
    }
}

// Runs one routine to its next wait or its end. True means that its frame is destroyed and its
// slot emptied, and the caller may then erase the slot.
bool World::Resume(size_t index) {
    Routine::handle_type h = routines_[index].handle;
    // The old wait is wiped first, so what is read afterwards was set during this run.
    h.promise().wait = {};
    // A routine may start another, which runs at once: keep the outer one's state.
    const Routine::handle_type outer = resuming_;
    const bool outerStop = stopResuming_;
    resuming_ = h;
    stopResuming_ = false;
    h.resume();
    resuming_ = outer;
    const bool stopped = stopResuming_;
    stopResuming_ = outerStop;
    if (stopped) {
        // The routine stopped itself (or its owner) while it ran.
        h.destroy();
        for (auto& r : routines_) {
            if (r.handle == h) r.handle = {};
        }
        return true;
    }
    // The vector may have grown while the routine ran; look the entry up again.
    if (index < routines_.size() && routines_[index].handle == h) {
        RoutineWait& w = h.promise().wait;
        if (w.kind == WaitKind::NextFrame) w.until = static_cast<double>(Time::frameCount);
        if (h.done()) {
            h.destroy();
            routines_[index].handle = {};
            return true;
        }
    }
    return false;
}

void World::AddRoutine(Component* owner, Routine::handle_type handle) {
    routines_.push_back({Handle<Component>(owner), owner, handle, static_cast<uint64_t>(Time::frameCount)});
    // Runs at once up to its first wait, as in the usual engines. Started from inside another
    // routine, the list is left as it is: the pass that resumes the outer one still indexes it.
    const bool nested = static_cast<bool>(resuming_);
    // True here when the routine ended or was stopped without outlasting its first run.
    if (Resume(routines_.size() - 1) && !nested) {
        routines_.erase(
            std::remove_if(routines_.begin(), routines_.end(), [](const Running& r) { return !r.handle; }),
            routines_.end());
    }
}

void World::StopRoutines(const Component* owner) {
    for (auto& r : routines_) {
        if (r.ownerRaw == owner && r.handle) {
            if (r.handle == resuming_) {
                // A coroutine must not be destroyed while it is running, so it is only flagged;
                // Resume destroys it once control returns.
                stopResuming_ = true;
                continue;
            }
            // Keep the slot; it is dropped at the end of the next pass.
            r.handle.destroy();
            r.handle = {};
        }
    }
}

// ---- scenes ----
namespace {
struct SceneState {
    // The name of a finished request stays in pending, so hasPending alone says whether a load is
    // due.
    std::string active;
    std::string pending;
    bool hasPending = false;
};
// Built on first use, so a registrar in another source file can add its scene at start-up whatever
// order statics are set up in.
std::map<std::string, SceneManager::Builder>& builders() {
    static std::map<std::string, SceneManager::Builder> b;
    return b;
}
SceneState& sceneState() {
    static SceneState s;
    return s;
}
}  // namespace

// Registering a name again replaces its builder.
void SceneManager::Register(const std::string& name, Builder builder) {
    builders()[name] = std::move(builder);
}

bool SceneManager::IsRegistered(const std::string& name) {
    return builders().count(name) != 0;
}

void SceneManager::LoadScene(const std::string& name) {
    if (!IsRegistered(name)) {
        Debug::LogError("Scene '" + name + "' cannot be loaded: no scene of that name is registered");
        return;
    }
    // Of several requests before the load is carried out, the last one wins.
    sceneState().pending = name;
    sceneState().hasPending = true;
}

const std::string& SceneManager::activeSceneName() {
    return sceneState().active;
}

bool SceneManager::HasPendingLoad() {
    return sceneState().hasPending;
}

void SceneManager::CarryOutPendingLoad(World& world) {
    SceneState& s = sceneState();
    if (!s.hasPending) return;
    // Cleared, and the name copied, before any hook or builder runs, so a LoadScene made by one of
    // them is kept as a new request.
    s.hasPending = false;
    std::string name = s.pending;
    world.UnloadSceneObjects();
    // Set before the build, so the builder and the Awake hooks already see the new name.
    s.active = name;
    world.BeginBuild();
    builders()[name](world);
    world.EndBuild();
}

// Forgets the active scene and any request, but keeps the registered builders.
void SceneManager::ResetState() {
    sceneState() = SceneState{};
}

SH_REGISTER_STATICS(&SceneManager::ResetState);

}  // namespace sh
