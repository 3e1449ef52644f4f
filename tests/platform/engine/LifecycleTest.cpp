/*
 * Checks the order in which the engine calls component hooks, and what creating, switching,
 * destroying and scene loading do to objects within a frame. Test components append "id.Hook" to
 * one global log as their hooks run; a test changes the world, advances it with app().Frame(),
 * then takes the log and compares it with an exact sequence. Because taking the log also empties
 * it, a comparison covers just the calls since the previous take, so a frame whose calls don't
 * matter must still be followed by a take. Later tests use the same fixture for handles, lookups
 * and transform parenting, where state is checked directly instead of the log.
 */
#include <string>
#include <vector>

#include "TestApp.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace sh {
namespace {

// One log for all components, so the order between different objects can be compared as well as
// the order within one.
std::vector<std::string> g_calls;

class Recorder : public Component {
  public:
    explicit Recorder(std::string id) : id_(std::move(id)) {}
    void Awake() override { g_calls.push_back(id_ + ".Awake"); }
    void OnEnable() override { g_calls.push_back(id_ + ".OnEnable"); }
    void Start() override { g_calls.push_back(id_ + ".Start"); }
    void Update() override {
        g_calls.push_back(id_ + ".Update");
        // Runs after the entry is logged, so whatever the callback sets off appears behind this
        // component's Update in the log.
        if (onUpdate) onUpdate();
    }
    void FixedUpdate() override {
        // Fixed steps depend on accumulated time and would turn up in some frames only, so they
        // are logged on request and the other tests can compare whole frames.
        if (recordFixed) g_calls.push_back(id_ + ".FixedUpdate");
    }
    // Shared by all recorders and kept between tests, which is why SetUp() switches it off again.
    static inline bool recordFixed = false;
    void LateUpdate() override { g_calls.push_back(id_ + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(id_ + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(id_ + ".OnDestroy"); }
    std::function<void()> onUpdate;

  private:
    std::string id_;
};

class LifecycleTest : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // Cleared after the base set-up, so calls logged while that runs are dropped too.
        g_calls.clear();
        Recorder::recordFixed = false;
    }
    // Hands out the calls logged since the last take and starts a new window.
    std::vector<std::string> Take() {
        auto out = g_calls;
        g_calls.clear();
        return out;
    }
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, GroupWakesAfterBuildThenStartsBeforeFirstUpdate) {
    auto prefab = MakePrefab("Group", [](GameObject& root) {
        root.AddComponent<Recorder>("a");
        GameObject& child = World::Current().CreateObject("Child", &root.transform());
        child.AddComponent<Recorder>("b");
        // Nothing may wake before the whole group exists.
        EXPECT_TRUE(g_calls.empty());
    });
    Recorder::recordFixed = true;
    world().Instantiate(*prefab, Vector3(1, 2, 3), kIdentity);
    // Awake and OnEnable come as a pair for one component before the next one wakes, parent first.
    EXPECT_EQ(Take(), (Calls{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    app().Frame();  // 1/60 s: no fixed step yet
    // Each phase finishes for the whole group before the next begins: b has started before a gets
    // its first Update.
    EXPECT_EQ(Take(), (Calls{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
    app().Frame();
    app().Frame();  // the accumulated 0.05 s hold two fixed steps over these frames
    auto calls = Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "a.FixedUpdate"), 2);
    // With a fixed step of 0.02 s, the second frame brings the total to 0.033 s and runs one step,
    // the third reaches 0.05 s and runs another. The step comes ahead of its frame's Update, so it
    // opens the log.
    EXPECT_EQ(calls.front(), "a.FixedUpdate");
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrameAndDestroyIsDeferred) {
    GameObject& host = world().CreateObject("Host");
    auto& spawner = host.AddComponent<Recorder>("host");
    Handle<GameObject> spawned;
    spawner.onUpdate = [&] {
        // The callback runs every frame; the handle, empty at first, limits it to one spawn.
        if (!spawned) {
            GameObject& go = World::Current().CreateObject("New");
            go.AddComponent<Recorder>("new");
            spawned = &go;
        }
    };
    app().Frame();
    // A component added to an active object wakes inside the AddComponent call, hence new.Awake
    // between the host's Update and LateUpdate. The new object gets neither Start, Update nor
    // LateUpdate in the frame that made it.
    EXPECT_EQ(Take(), (Calls{"host.Awake", "host.OnEnable", "host.Start", "host.Update", "new.Awake",
                             "new.OnEnable", "host.LateUpdate"}));
    app().Frame();
    auto calls = Take();
    ASSERT_GE(calls.size(), 2u);
    // The pending Start runs ahead of the whole update pass, the older host's Update included.
    EXPECT_EQ(calls[0], "new.Start");

    // Destroyed during Update: still there for the rest of the frame, gone at its end.
    spawner.onUpdate = [&] {
        // Destroy only requests the removal, so the handle still tests true right after it.
        Destroy(spawned.get());
        EXPECT_TRUE(spawned);
    };
    app().Frame();
    calls = Take();
    // The doomed object gets its remaining Update and LateUpdate, and only then OnDisable followed
    // by OnDestroy.
    EXPECT_EQ(calls, (Calls{"host.Update", "new.Update", "host.LateUpdate", "new.LateUpdate", "new.OnDisable",
                            "new.OnDestroy"}));
    EXPECT_FALSE(spawned);
    EXPECT_EQ(GameObject::Find("New"), nullptr);
}

// The update pass walks only the components that run, but an earlier one switching later ones on
// or off in its Update still acts in the same pass, and frames without changes keep the order.
TEST_F(LifecycleTest, UpdateSwitchingOthersActsWithinTheSamePass) {
    GameObject& a = world().CreateObject("A");
    auto& first = a.AddComponent<Recorder>("a");
    GameObject& b = world().CreateObject("B");
    auto& second = b.AddComponent<Recorder>("b");
    GameObject& c = world().CreateObject("C");
    c.AddComponent<Recorder>("c");
    GameObject& d = world().CreateObject("D");
    auto& fourth = d.AddComponent<Recorder>("d");
    app().Frame();
    // Drops the wake-up and Start calls of the first frame, so the lists below hold update calls
    // only.
    Take();
    app().Frame();
    EXPECT_EQ(Take(), (Calls{"a.Update", "b.Update", "c.Update", "d.Update", "a.LateUpdate", "b.LateUpdate",
                             "c.LateUpdate", "d.LateUpdate"}));

    // b switches c off: c is skipped at once, d still runs.
    second.onUpdate = [&] { c.SetActive(false); };
    app().Frame();
    // c.OnDisable stands between b.Update and d.Update because SetActive calls the hook at once,
    // not at the end of the frame.
    EXPECT_EQ(Take(), (Calls{"a.Update", "b.Update", "c.OnDisable", "d.Update", "a.LateUpdate",
                             "b.LateUpdate", "d.LateUpdate"}));
    second.onUpdate = nullptr;
    app().Frame();
    EXPECT_EQ(Take(),
              (Calls{"a.Update", "b.Update", "d.Update", "a.LateUpdate", "b.LateUpdate", "d.LateUpdate"}));

    // a switches c back on: started before, so it updates later in this very pass; d switching
    // a off acts on the late pass that follows.
    first.onUpdate = [&] { c.SetActive(true); };
    fourth.onUpdate = [&] { a.SetActive(false); };
    app().Frame();
    // c gets OnEnable but no second Start. a has already had its Update when d switches it off, so
    // only its LateUpdate is missing.
    EXPECT_EQ(Take(), (Calls{"a.Update", "c.OnEnable", "b.Update", "c.Update", "d.Update", "a.OnDisable",
                             "b.LateUpdate", "c.LateUpdate", "d.LateUpdate"}));
    fourth.onUpdate = nullptr;
    app().Frame();
    // first.onUpdate is still set but can't run while a is inactive; c stays on from the frame
    // before.
    EXPECT_EQ(Take(),
              (Calls{"b.Update", "c.Update", "d.Update", "b.LateUpdate", "c.LateUpdate", "d.LateUpdate"}));
}

// Logs from its destructor, so the log shows when the object is really freed rather than when it
// is told to go.
class FreedLast : public Component {
  public:
    explicit FreedLast(std::string id) : id_(std::move(id)) {}
    ~FreedLast() override { g_calls.push_back(id_ + ".freed"); }

  private:
    std::string id_;
};

// A destroyed group leaves the object list in one go, the others keep their order, and its
// objects are freed children first; a group destroyed twice in a frame goes once.
TEST_F(LifecycleTest, DestroyedGroupsAreFreedChildrenFirstAndTheRestKeepTheirOrder) {
    GameObject& first = world().CreateObject("First");
    GameObject& doomed = world().CreateObject("Doomed");
    GameObject& child = world().CreateObject("Child", &doomed.transform());
    GameObject& grandchild = world().CreateObject("Grandchild", &child.transform());
    GameObject& middle = world().CreateObject("Middle");
    GameObject& last = world().CreateObject("Last");
    doomed.AddComponent<FreedLast>("doomed");
    child.AddComponent<FreedLast>("child");
    grandchild.AddComponent<FreedLast>("grandchild");
    app().Frame();
    Take();
    // The three requests overlap: child is asked for by itself, again as part of doomed, and once
    // more directly. It must still be freed once, and the order of the requests must not affect
    // the order of freeing.
    world().Destroy(&child);
    world().Destroy(&doomed);
    world().Destroy(&child);
    app().Frame();
    EXPECT_EQ(Take(), (Calls{"grandchild.freed", "child.freed", "doomed.freed"}));
    std::vector<GameObject*> left;
    // Picks out the three survivors by address, so other objects the world may hold don't disturb
    // the comparison of their order.
    for (const auto& go : world().objects()) {
        if (go.get() == &first || go.get() == &middle || go.get() == &last) left.push_back(go.get());
    }
    EXPECT_EQ(left, (std::vector<GameObject*>{&first, &middle, &last}));
    EXPECT_EQ(GameObject::Find("Grandchild"), nullptr);
    EXPECT_EQ(GameObject::Find("Middle"), &middle);
}

TEST_F(LifecycleTest, ActivationRunsEnableHooksAndInactiveObjectsSleepUntilActivated) {
    GameObject& parent = world().CreateObject("Parent");
    GameObject& child = world().CreateObject("Child", &parent.transform());
    parent.SetActive(false);
    // The child itself is switched on; it is the inactive parent that keeps the new component
    // asleep.
    child.AddComponent<Recorder>("c");
    EXPECT_TRUE(Take().empty());  // no Awake while inactive
    EXPECT_FALSE(child.activeInHierarchy());
    // Find passes over objects that are inactive in the hierarchy, even though the object exists.
    EXPECT_EQ(GameObject::Find("Child"), nullptr);
    parent.SetActive(true);
    EXPECT_EQ(Take(), (Calls{"c.Awake", "c.OnEnable"}));
    app().Frame();
    Take();
    child.SetActive(false);
    app().Frame();
    EXPECT_EQ(Take(), (Calls{"c.OnDisable"}));
    child.SetActive(true);
    app().Frame();
    EXPECT_EQ(Take(), (Calls{"c.OnEnable", "c.Update", "c.LateUpdate"}));  // Start only once
    auto* rec = child.GetComponent<Recorder>();
    // Disabling the component alone calls the same OnDisable and stops its updates, while the
    // object stays active.
    rec->SetEnabled(false);
    app().Frame();
    EXPECT_EQ(Take(), (Calls{"c.OnDisable"}));
}

TEST_F(LifecycleTest, SceneLoadKeepsSurvivorsAndWakesTheNewScene) {
    SceneManager::Register("TestA", [](World& w) { w.CreateObject("A").AddComponent<Recorder>("a"); });
    SceneManager::Register("TestB", [](World& w) { w.CreateObject("B").AddComponent<Recorder>("b"); });
    SceneManager::LoadScene("TestA");
    app().Frame();
    GameObject& keeper = world().CreateObject("Keeper");
    keeper.AddComponent<Recorder>("k");
    // Created while TestA is active, the keeper would go with that scene without this call.
    DontDestroyOnLoad(&keeper);
    app().Frame();
    Take();
    SceneManager::LoadScene("TestB");
    EXPECT_NE(GameObject::Find("A"), nullptr);  // carried out at the end of the frame
    app().Frame();
    auto calls = Take();
    EXPECT_EQ(SceneManager::activeSceneName(), "TestB");
    EXPECT_EQ(GameObject::Find("A"), nullptr);
    EXPECT_NE(GameObject::Find("Keeper"), nullptr);
    EXPECT_NE(GameObject::Find("B"), nullptr);
    // The same frame also logs the updates of a and k, so only the last four entries are compared.
    // They show the old scene fully torn down before the new one wakes.
    Calls tail(calls.end() - 4, calls.end());
    EXPECT_EQ(tail, (Calls{"a.OnDisable", "a.OnDestroy", "b.Awake", "b.OnEnable"}));
    app().Frame();
    EXPECT_EQ(Take().front(), "b.Start");
}

TEST_F(LifecycleTest, UnknownSceneIsAnErrorAndChangesNothing) {
    // Stay would be lost if the current scene were cleared before the name was looked up.
    world().CreateObject("Stay");
    SceneManager::LoadScene("Nowhere");
    app().Frame();
    EXPECT_NE(GameObject::Find("Stay"), nullptr);
    EXPECT_TRUE(Debug::Contains("Scene 'Nowhere' cannot be loaded: no scene of that name is registered"));
}

TEST_F(LifecycleTest, HandlesAndLookupsByTagAndType) {
    GameObject& a = world().CreateObject("Ball");
    a.tag = "Soccer";
    GameObject& child = world().CreateObject("Inner", &a.transform());
    auto& rec = child.AddComponent<Recorder>("inner");
    EXPECT_EQ(GameObject::FindWithTag("Soccer"), &a);
    EXPECT_EQ(a.GetComponentInChildren<Recorder>(), &rec);
    // The search upwards begins at the object itself, so it finds the recorder on child.
    EXPECT_EQ(child.GetComponentInParent<Recorder>(), &rec);
    // The handle follows a component on a child, and must turn false when the parent is destroyed
    // and the frame has ended.
    Handle<Recorder> h(&rec);
    Destroy(&a);
    EXPECT_TRUE(h);
    app().Frame();
    EXPECT_FALSE(h);
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Soccer").empty());
}

TEST_F(LifecycleTest, TransformsComposeThroughParents) {
    GameObject& parent = world().CreateObject("P");
    parent.transform().SetLocalPosition(Vector3(1, 0, 0));
    parent.transform().SetEulerAngles(Vector3(0, 0, 90));
    GameObject& child = world().CreateObject("C");
    child.transform().SetPosition(Vector3(1, 1, 0));
    // Parenting keeps the world pose. The child is (0, 1, 0) away from the parent; undoing the
    // parent's 90 degrees about z turns that into the local position (1, 0, 0), and the child's
    // world rotation stays zero.
    child.transform().SetParent(&parent.transform());
    EXPECT_NEAR(glm::distance(child.transform().position(), Vector3(1, 1, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(child.transform().localPosition(), Vector3(1, 0, 0)), 0.0f, 1e-5f);
    Vector3 e = child.transform().eulerAngles();
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
    // With three different angles the round trip only works if setting and reading use the same
    // rotation order.
    parent.transform().SetEulerAngles(Vector3(10, 20, 30));
    Vector3 back = parent.transform().eulerAngles();
    EXPECT_NEAR(back.x, 10, 1e-3);
    EXPECT_NEAR(back.y, 20, 1e-3);
    EXPECT_NEAR(back.z, 30, 1e-3);
}

}  // namespace
}  // namespace sh
