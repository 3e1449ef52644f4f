// A routine that starts another which ends at once, in a frame where an earlier routine has just
// ended: the advert's chain of downloads does this when its picture comes from the cache.
#include "TestApp.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace sh {
namespace {

class Chain : public Component {
  public:
    int instantRuns = 0, outerEnds = 0, laterEnds = 0;
    void Start() override {
        StartCoroutine(EndsNextFrame());
        StartCoroutine(Outer());
        StartCoroutine(Later());
    }
    Routine EndsNextFrame() { co_await NextFrame(); }
    Routine Instant() {
        ++instantRuns;
        co_return;
    }
    Routine Outer() {
        co_await NextFrame();
        StartCoroutine(Instant());
        ++outerEnds;
    }
    Routine Later() {
        co_await NextFrame();
        co_await NextFrame();
        ++laterEnds;
    }
};

class NestedRoutineTest : public test::AppTest {};

TEST_F(NestedRoutineTest, ARoutineStartedInsideAnotherThatEndsAtOnceLeavesTheOthersIntact) {
    auto& chain = world().CreateObject("Chain").AddComponent<Chain>();
    Frames(6);
    EXPECT_EQ(chain.instantRuns, 1);
    EXPECT_EQ(chain.outerEnds, 1);
    EXPECT_EQ(chain.laterEnds, 1);
}

}  // namespace
}  // namespace sh
