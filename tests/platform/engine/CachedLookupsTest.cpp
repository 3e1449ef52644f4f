// World matrices and component look-ups are remembered between calls; every edit must still show.
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <optional>

#include "TestApp.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace sh {
namespace {

// Scales first, then turns, then moves. The results are compared bit for bit, so even a regrouping
// that is mathematically equal could fail through rounding.
glm::mat4 LocalMatrix(const Transform& t) {
    return glm::translate(glm::mat4(1.0f), t.localPosition) * glm::mat4_cast(t.localRotation) *
           glm::scale(glm::mat4(1.0f), t.localScale);
}

// The world matrix worked out from scratch, root first.
glm::mat4 FromScratch(const Transform& t) {
    // Multiplies the parent's finished matrix by the local one at each level. Floating-point
    // products depend on grouping, so this order is part of the expected value.
    return t.parent() ? FromScratch(*t.parent()) * LocalMatrix(t) : LocalMatrix(t);
}

// Stricter than ==, which treats 0.0 and -0.0 as equal; the step that sets a negative zero relies
// on this.
bool SameBits(const glm::mat4& a, const glm::mat4& b) {
    return std::memcmp(&a, &b, sizeof(glm::mat4)) == 0;
}

class CachedLookupsTest : public test::AppTest {};

// Builds Top > Middle > Leaf with a separate Other, then applies the edits in turn. They add up:
// no step undoes the earlier ones, and the matrices are read after each, so a remembered result
// exists before the next edit.
TEST_F(CachedLookupsTest, WorldMatricesFollowEveryEditInTheChain) {
    GameObject& top = world().CreateObject("Top");
    GameObject& middle = world().CreateObject("Middle", &top.transform());
    GameObject& leaf = world().CreateObject("Leaf", &middle.transform());
    GameObject& other = world().CreateObject("Other");
    Transform& t = leaf.transform();
    t.localPosition = {0.5f, 0.25f, -1.0f};
    other.transform().localPosition = {3.0f, 0.0f, 0.0f};

    struct Step {
        const char* what;
        // A plain function pointer suffices because the lambdas capture nothing; the four objects
        // are handed in instead.
        void (*edit)(GameObject& top, GameObject& middle, GameObject& leaf, GameObject& other);
    };
    const Step steps[] = {
        {"untouched", [](GameObject&, GameObject&, GameObject&, GameObject&) {}},
        {"top moved", [](GameObject& top, GameObject&, GameObject&,
                         GameObject&) { top.transform().localPosition.x = 2.0f; }},
        {"middle turned",
         [](GameObject&, GameObject& middle, GameObject&, GameObject&) {
             // Leaf itself is not touched, so the change has to be noticed through its parent.
             middle.transform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
         }},
        {"top scaled", [](GameObject& top, GameObject&, GameObject&,
                          GameObject&) { top.transform().localScale = Vector3(2.0f); }},
        {"leaf moved", [](GameObject&, GameObject&, GameObject& leaf,
                          GameObject&) { leaf.transform().localPosition.y = 4.0f; }},
        {"zero turned negative", [](GameObject& top, GameObject&, GameObject&,
                                    GameObject&) { top.transform().localPosition.z = -0.0f; }},
        {"leaf moved to another parent",
         [](GameObject&, GameObject&, GameObject& leaf, GameObject& other) {
             // With false the local pose is kept, so the world pose changes with the parent; this
             // is also what the last step does on leaving for the top level.
             leaf.transform().SetParent(&other.transform(), false);
         }},
        {"new parent moved", [](GameObject&, GameObject&, GameObject&,
                                GameObject& other) { other.transform().localPosition.y = -2.0f; }},
        {"leaf back at the top", [](GameObject&, GameObject&, GameObject& leaf,
                                    GameObject&) { leaf.transform().SetParent(nullptr, false); }},
    };
    for (const Step& step : steps) {
        step.edit(top, middle, leaf, other);
        // Worked out from the current fields after the edit, without using anything the transform
        // remembers.
        const glm::mat4 expected = FromScratch(t);
        EXPECT_TRUE(SameBits(t.localToWorldMatrix(), expected)) << step.what;
        EXPECT_TRUE(SameBits(t.worldToLocalMatrix(), glm::inverse(expected))) << step.what;
        const Vector3 p = t.position();
        // The expected position takes the local position through the parent's matrix. Reading it
        // from the leaf's own matrix could round differently and fail the bitwise comparison.
        const Vector3 fresh =
            t.parent() ? Vector3(FromScratch(*t.parent()) * Vector4(t.localPosition, 1.0f)) : t.localPosition;
        EXPECT_EQ(std::memcmp(&p, &fresh, sizeof(Vector3)), 0) << step.what;
    }
}

// Asking only for the version leaves the matrix to be worked out later: by then the pose, or an
// ancestor's, may have moved on again, inside a read scope or not.
TEST_F(CachedLookupsTest, AMatrixAskedForAfterItsVersionHoldsTheLatestPoses) {
    GameObject& top = world().CreateObject("Top");
    GameObject& leaf = world().CreateObject("Leaf", &top.transform());
    Transform& t = leaf.transform();
    float x = 0.0f;
    for (bool scoped : {false, true}) {
        for (int edit = 0; edit < 4; ++edit) {
            // Grows through both rounds, from 1 to 8, so each assignment is a real change and not
            // a repeat of the old value.
            x += 1.0f;
            t.localPosition.x = x;
            // Asked after the leaf has moved but before the second edit, and without asking for
            // the matrix, so the matrix is still outstanding when the pose changes again.
            const uint64_t before = t.worldVersion();
            switch (edit) {
                case 0:
                    top.transform().localPosition.y = x;
                    break;
                case 1:
                    t.localRotation = EulerToQuat({0.0f, 10.0f * x, 0.0f});
                    break;
                case 2:
                    top.transform().localScale = Vector3(1.0f + x);
                    break;
                default:
                    break;  // unchanged: the version it already has
            }
            // The optional opens a scope in the second round alone. It is opened after the edits
            // and closes at the end of the iteration, before the next ones, because moves are to
            // be made outside a scope.
            std::optional<Transform::ReadScope> reading;
            if (scoped) reading.emplace();
            // The first three edits must give a new version; the fourth changes nothing and must
            // keep the old one.
            EXPECT_EQ(t.worldVersion() == before, edit == 3) << edit;
            EXPECT_TRUE(SameBits(t.localToWorldMatrix(), FromScratch(t)))
                << edit << (scoped ? " scoped" : "");
            // The ancestor is checked as well, since asking the leaf for its version may already
            // have visited it.
            EXPECT_TRUE(SameBits(top.transform().localToWorldMatrix(), FromScratch(top.transform())));
        }
    }
}

// Inside a read scope shared ancestors are confirmed once; moves made before a scope opens, and
// after it closes, are still seen.
TEST_F(CachedLookupsTest, ReadScopesSeeEveryMoveMadeOutsideThem) {
    GameObject& parent = world().CreateObject("Parent");
    GameObject& a = world().CreateObject("A", &parent.transform());
    GameObject& b = world().CreateObject("B", &parent.transform());
    a.transform().localPosition = {1.0f, 0.0f, 0.0f};
    b.transform().localPosition = {0.0f, 1.0f, 0.0f};
    for (float x : {2.0f, 5.0f, -3.0f}) {
        // Moved before the scope opens. For x = 2, A must be at (3, 0, 0) and B at (2, 1, 0), both
        // through the same parent.
        parent.transform().localPosition.x = x;
        {
            const Transform::ReadScope reading;
            EXPECT_EQ(a.transform().position(), Vector3(x + 1.0f, 0.0f, 0.0f));
            EXPECT_EQ(b.transform().position(), Vector3(x, 1.0f, 0.0f));
            // Opening a scope within a scope is allowed and must give the same answers.
            const Transform::ReadScope nested;
            EXPECT_EQ(b.transform().TransformPoint(Vector3(0.0f)), Vector3(x, 1.0f, 0.0f));
        }
        EXPECT_EQ(a.transform().position(), Vector3(x + 1.0f, 0.0f, 0.0f));
    }
}

TEST_F(CachedLookupsTest, ADeletedParentIsNeverMistakenForItsSuccessor) {
    GameObject& parent = world().CreateObject("Parent");
    parent.transform().localPosition = {1.0f, 0.0f, 0.0f};
    GameObject& child = world().CreateObject("Child", &parent.transform());
    // This read makes the child remember a result that came from the old parent.
    EXPECT_EQ(child.transform().position(), Vector3(1.0f, 0.0f, 0.0f));
    // Detached before the parent is destroyed, so the child is not taken down with it.
    child.transform().SetParent(nullptr, false);
    world().Destroy(&parent);
    Frames(1);
    // The next object may well reuse the old parent's memory.
    GameObject& next = world().CreateObject("Next");
    next.transform().localPosition = {0.0f, 5.0f, 0.0f};
    child.transform().SetParent(&next.transform(), false);
    // Mistaking the new parent for the old one would give (1, 0, 0) again.
    EXPECT_EQ(child.transform().position(), Vector3(0.0f, 5.0f, 0.0f));
}

// Empty types that serve to show that a look-up for Base also finds a Derived, while Other matches
// neither.
class Base : public Component {};
class Derived : public Base {};
class Other : public Component {};

TEST_F(CachedLookupsTest, ComponentAnswersFollowAddsAndDestroys) {
    GameObject& go = world().CreateObject("Holder");
    // Asked while the object is still bare, so there is a miss to remember before the first add.
    EXPECT_EQ(go.GetComponent<Base>(), nullptr);
    auto& first = go.AddComponent<Derived>();
    EXPECT_EQ(go.GetComponent<Base>(), &first);  // a miss is forgotten once something is added
    EXPECT_EQ(go.GetComponent<Derived>(), &first);
    EXPECT_EQ(go.GetComponent<Other>(), nullptr);
    auto& second = go.AddComponent<Base>();
    EXPECT_EQ(go.GetComponent<Base>(), &first);  // still the first in order

    // The first match goes away, so the remembered answer has to move on to the second component,
    // and to null for Derived.
    world().Destroy(&first);
    EXPECT_EQ(go.GetComponent<Base>(), &second);  // at once, before the end of the frame
    EXPECT_EQ(go.GetComponent<Derived>(), nullptr);
    Frames(1);
    // Repeated after a frame, because the end of the frame clears up destroyed components and must
    // not disturb the answers.
    EXPECT_EQ(go.GetComponent<Base>(), &second);
    EXPECT_EQ(go.GetComponent<Derived>(), nullptr);
    const auto& asConst = static_cast<const GameObject&>(go);
    // The look-up through a const object and a const type must find the same component.
    EXPECT_EQ(asConst.GetComponent<const Base>(), &second);
}

}  // namespace
}  // namespace sh
