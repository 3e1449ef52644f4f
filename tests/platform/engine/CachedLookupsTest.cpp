// World matrices and component look-ups are remembered between calls; every edit must still show.
#include <array>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "TestApp.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace sh {
namespace {

// Read from the right: scale, then rotation, then translation. With scale 2, no rotation and
// position 3 on an axis, a point at 1 lands at 5. The tests compare bits, so the order of the
// factors matters here.
glm::mat4 LocalMatrix(const Transform& t) {
    return glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
           glm::scale(glm::mat4(1.0f), t.localScale());
}

// The world matrix worked out from scratch, root first.
glm::mat4 FromScratch(const Transform& t) {
    // The recursion groups the product as (top * middle) * leaf. Floating-point products can round
    // differently when grouped another way, which a bitwise comparison would notice.
    return t.parent() ? FromScratch(*t.parent()) * LocalMatrix(t) : LocalMatrix(t);
}

// Stricter than ==, which takes 0.0 and -0.0 as equal; an edit that flips only the sign of a zero
// has to show as well.
bool SameBits(const glm::mat4& a, const glm::mat4& b) {
    return std::memcmp(&a, &b, sizeof(glm::mat4)) == 0;
}

class CachedLookupsTest : public test::AppTest {};

// Only the leaf is read, while the edits happen at different heights of its chain, so a stale
// result at one level shows up in the leaf's matrix.
TEST_F(CachedLookupsTest, WorldMatricesFollowEveryEditInTheChain) {
    GameObject& top = world().CreateObject("Top");
    GameObject& middle = world().CreateObject("Middle", &top.transform());
    GameObject& leaf = world().CreateObject("Leaf", &middle.transform());
    GameObject& other = world().CreateObject("Other");
    Transform& t = leaf.transform();
    t.SetLocalPosition({0.5f, 0.25f, -1.0f});
    other.transform().SetLocalPosition({3.0f, 0.0f, 0.0f});

    struct Step {
        const char* what;
        void (*edit)(GameObject& top, GameObject& middle, GameObject& leaf, GameObject& other);
    };
    // The steps build on one another and must stay in this order: each edit starts from the poses
    // and parents the earlier ones left. The lambdas capture nothing, which lets them convert to
    // plain function pointers.
    const Step steps[] = {
        {"untouched", [](GameObject&, GameObject&, GameObject&, GameObject&) {}},
        {"top moved", [](GameObject& top, GameObject&, GameObject&,
                         GameObject&) { test::SetLocalAxis(top.transform(), 0, 2.0f); }},
        {"middle turned",
         [](GameObject&, GameObject& middle, GameObject&, GameObject&) {
             middle.transform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
         }},
        {"top scaled", [](GameObject& top, GameObject&, GameObject&,
                          GameObject&) { top.transform().SetLocalScale(Vector3(2.0f)); }},
        {"leaf moved", [](GameObject&, GameObject&, GameObject& leaf,
                          GameObject&) { test::SetLocalAxis(leaf.transform(), 1, 4.0f); }},
        {"zero turned negative", [](GameObject& top, GameObject&, GameObject&,
                                    GameObject&) { test::SetLocalAxis(top.transform(), 2, -0.0f); }},
        {"leaf moved to another parent",
         [](GameObject&, GameObject&, GameObject& leaf, GameObject& other) {
             // With false the local pose is kept and the world pose follows the new parent. The
             // leaf's local (0.5, 4, -1) under a parent at (3, 0, 0) gives (3.5, 4, -1), and (3.5,
             // 2, -1) once that parent's y becomes -2.
             leaf.transform().SetParent(&other.transform(), false);
         }},
        {"new parent moved", [](GameObject&, GameObject&, GameObject&,
                                GameObject& other) { test::SetLocalAxis(other.transform(), 1, -2.0f); }},
        {"leaf back at the top", [](GameObject&, GameObject&, GameObject& leaf,
                                    GameObject&) { leaf.transform().SetParent(nullptr, false); }},
    };
    for (const Step& step : steps) {
        step.edit(top, middle, leaf, other);
        // Worked out after the edit and from local poses alone, so it does not depend on a
        // remembered world matrix.
        const glm::mat4 expected = FromScratch(t);
        EXPECT_TRUE(SameBits(t.localToWorldMatrix(), expected)) << step.what;
        EXPECT_TRUE(SameBits(t.worldToLocalMatrix(), glm::inverse(expected))) << step.what;
        const Vector3 p = t.position();
        // The w of 1 makes the parent's translation count. A transform without a parent has its
        // local position as its world position.
        const Vector3 fresh =
            t.parent() ? Vector3(FromScratch(*t.parent()) * Vector4(t.localPosition(), 1.0f)) : t.localPosition();
        EXPECT_EQ(std::memcmp(&p, &fresh, sizeof(Vector3)), 0) << step.what;
    }
}

// Asking only for the version leaves the matrix to be worked out later: by then the pose, or an
// ancestor's, may have moved on again.
TEST_F(CachedLookupsTest, AMatrixAskedForAfterItsVersionHoldsTheLatestPoses) {
    GameObject& top = world().CreateObject("Top");
    GameObject& leaf = world().CreateObject("Leaf", &top.transform());
    Transform& t = leaf.transform();
    float x = 0.0f;
    for (int round = 0; round < 2; ++round) {
        for (int edit = 0; edit < 4; ++edit) {
            // x runs from 1 to 8 over both rounds, so the write below never repeats the value
            // already held.
            x += 1.0f;
            test::SetLocalAxis(t, 0, x);
            // Read between two edits without asking for the matrix: the leaf's own move is pending
            // when the switch makes the next change.
            const uint64_t before = t.worldVersion();
            switch (edit) {
                case 0:
                    test::SetLocalAxis(top.transform(), 1, x);
                    break;
                case 1:
                    t.SetLocalRotation(EulerToQuat({0.0f, 10.0f * x, 0.0f}));
                    break;
                // Scales the parent by 4 in the first round (x = 3) and by 8 in the second (x =
                // 7), so the second pass is a real change too.
                case 2:
                    top.transform().SetLocalScale(Vector3(1.0f + x));
                    break;
                default:
                    break;  // unchanged: the version it already has
            }
            // Both directions are checked: the version must differ after the first three edits and
            // must stay the same when nothing was written.
            EXPECT_EQ(t.worldVersion() == before, edit == 3) << edit;
            EXPECT_TRUE(SameBits(t.localToWorldMatrix(), FromScratch(t)))
                << edit;
            EXPECT_TRUE(SameBits(top.transform().localToWorldMatrix(), FromScratch(top.transform())));
        }
    }
}

// A write reaches every transform below it, however deep and whichever was read since; writing
// the bits already held changes nothing.
TEST_F(CachedLookupsTest, AWriteChangesTheVersionsBelowItAndNoOthers) {
    GameObject& parent = world().CreateObject("Parent");
    GameObject& a = world().CreateObject("A", &parent.transform());
    GameObject& b = world().CreateObject("B", &parent.transform());
    GameObject& leaf = world().CreateObject("Leaf", &a.transform());
    a.transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    b.transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    Transform* all[] = {&parent.transform(), &a.transform(), &b.transform(), &leaf.transform()};
    // Reads all four versions in the order used by the changes arrays. Reading them before and
    // after an edit confines the difference to that one edit.
    auto versions = [&] {
        std::array<uint64_t, 4> v{};
        for (size_t i = 0; i < 4; ++i) v[i] = all[i]->worldVersion();
        return v;
    };
    struct Case {
        const char* what;
        void (*edit)(Transform& parent, Transform& a, Transform& b);
        std::array<bool, 4> changes;  // parent, a, b, leaf
    };
    // The cases run on the same objects in sequence. "same bits again" depends on the x of 2
    // written just before it, and "zero turned negative" repeats that x so that the sign of y is
    // the one difference.
    const Case cases[] = {
        {"parent moved", [](Transform& p, Transform&, Transform&) { test::SetLocalAxis(p, 0, 2.0f); },
         {true, true, true, true}},
        {"same bits again", [](Transform& p, Transform&, Transform&) { test::SetLocalAxis(p, 0, 2.0f); },
         {false, false, false, false}},
        {"a turned", [](Transform&, Transform& a, Transform&) { a.SetLocalEulerAngles({0.0f, 30.0f, 0.0f}); },
         {false, true, false, true}},
        {"b scaled", [](Transform&, Transform&, Transform& b) { b.SetLocalScale(Vector3(2.0f)); },
         {false, false, true, false}},
        {"zero turned negative",
         [](Transform& p, Transform&, Transform&) { p.SetLocalPosition({2.0f, -0.0f, 0.0f}); },
         {true, true, true, true}},
        {"a then parent, b read between",
         [](Transform& p, Transform& a, Transform& b) {
             // This write does not touch b, so b's version is read while still unchanged; the
             // parent's write that follows must reach b even though b was just read.
             test::SetLocalAxis(a, 1, 3.0f);
             (void)b.worldVersion();
             test::SetLocalAxis(p, 2, 1.0f);
             (void)b.worldVersion();
         },
         {true, true, true, true}},
    };
    for (const Case& c : cases) {
        const auto before = versions();
        c.edit(parent.transform(), a.transform(), b.transform());
        const auto after = versions();
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(after[i] != before[i], c.changes[i]) << c.what << " " << i;
        // The leaf's local position is never set here, so it sits at the origin of a, and its
        // world position must match that point after each edit.
        EXPECT_EQ(leaf.transform().position(), a.transform().TransformPoint(Vector3(0.0f))) << c.what;
    }
    // A change of parent must give a new version although the leaf's own local pose stays as it
    // was.
    const uint64_t beforeMove = leaf.transform().worldVersion();
    leaf.transform().SetParent(&b.transform(), false);
    EXPECT_NE(leaf.transform().worldVersion(), beforeMove);
    EXPECT_EQ(leaf.transform().position(), b.transform().position());
}

TEST_F(CachedLookupsTest, ADeletedParentIsNeverMistakenForItsSuccessor) {
    GameObject& parent = world().CreateObject("Parent");
    parent.transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    GameObject& child = world().CreateObject("Child", &parent.transform());
    // This read makes the child work out its position under the old parent, so there is an earlier
    // answer that could wrongly survive.
    EXPECT_EQ(child.transform().position(), Vector3(1.0f, 0.0f, 0.0f));
    // The child leaves the parent before the parent is destroyed, and is not read again until it
    // has its next one.
    child.transform().SetParent(nullptr, false);
    world().Destroy(&parent);
    Frames(1);
    // The next object may well reuse the old parent's memory.
    GameObject& next = world().CreateObject("Next");
    next.transform().SetLocalPosition({0.0f, 5.0f, 0.0f});
    // If the new parent sits at the old one's address, comparing addresses alone would find
    // nothing changed and give back (1, 0, 0).
    child.transform().SetParent(&next.transform(), false);
    EXPECT_EQ(child.transform().position(), Vector3(0.0f, 5.0f, 0.0f));
}

// A look-up for Base also matches a Derived, so one added component answers for two types. Other
// is never added and stands for a lasting miss.
class Base : public Component {};
class Derived : public Base {};
class Other : public Component {};

TEST_F(CachedLookupsTest, ComponentAnswersFollowAddsAndDestroys) {
    GameObject& go = world().CreateObject("Holder");
    EXPECT_EQ(go.GetComponent<Base>(), nullptr);
    auto& first = go.AddComponent<Derived>();
    EXPECT_EQ(go.GetComponent<Base>(), &first);  // a miss is forgotten once something is added
    EXPECT_EQ(go.GetComponent<Derived>(), &first);
    EXPECT_EQ(go.GetComponent<Other>(), nullptr);
    auto& second = go.AddComponent<Base>();
    EXPECT_EQ(go.GetComponent<Base>(), &first);  // still the first in order

    // Destroying the first match has to change two answers: Base moves on to the second component,
    // while Derived has nothing left.
    world().Destroy(&first);
    EXPECT_EQ(go.GetComponent<Base>(), &second);  // at once, before the end of the frame
    EXPECT_EQ(go.GetComponent<Derived>(), nullptr);
    Frames(1);
    // Asked again after a frame has passed, when the answers must be the same as right after the
    // destroy.
    EXPECT_EQ(go.GetComponent<Base>(), &second);
    EXPECT_EQ(go.GetComponent<Derived>(), nullptr);
    // The const object is asked for a const type and must give the same component as the non-const
    // look-up.
    const auto& asConst = static_cast<const GameObject&>(go);
    EXPECT_EQ(asConst.GetComponent<const Base>(), &second);
}

}  // namespace
}  // namespace sh
