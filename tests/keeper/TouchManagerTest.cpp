/*
 * Feeds TouchManager scripted mouse and finger input and compares its static touch record with
 * expected values. In the table tests each row sets the input, runs a frame and calls Check; the
 * record carries over from row to row, so the rows make sense only in their order. The platform
 * given to Start decides whether the mouse or the fingers are read. The global new and delete are
 * replaced with counting versions for the last test, which drives Process directly and expects no
 * allocation.
 */
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "KeeperFixture.h"
#include "keeper/TouchManager.h"

// Counts every allocation of the test program, so a test can tell whether a stretch of code made any.
// The blocks come from malloc; the helpers stay out of line so the compiler does not pair a visible
// new with a visible free and warn about it.
namespace {
std::atomic<long> g_allocations{0};
[[gnu::noinline]] void* Acquire(std::size_t size) {
    // Relaxed order is enough: the counter guards no other data, it just must not lose increments
    // when threads allocate at once.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like running out of memory, so a request for
    // zero bytes asks for one.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void Release(void* p) noexcept {
    std::free(p);
}
}  // namespace
// Replacing new means replacing the matching deletes too: the block comes from malloc and has to
// end in free.
void* operator new(std::size_t size) {
    return Acquire(size);
}
void* operator new[](std::size_t size) {
    return Acquire(size);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}
// This form reports failure by null, and since it is noexcept a bad_alloc leaving it would end the
// program, so the exception is caught here.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Acquire(size);
    } catch (...) {
        return nullptr;
    }
}
// Goes through the form above, so an array is counted once and failure still comes back as null.
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Release(p);
}

namespace sh::test {
namespace {

using P = MyTouchPhase;
using S = SwipeDirection;

struct Expect {
    int touchCount;
    P phase;
    int fingerID;
    Vector2 delta;
    S swipe;
    S lastSwipe;
    bool clicked;
    Vector2 position;
};

std::string Describe(size_t row, const MyTouch& t) {
    return "row " + std::to_string(row) + ": phase " + std::to_string(static_cast<int>(t.touchPhase)) +
           " delta (" + std::to_string(t.deltaTouchPosition.x) + ", " +
           std::to_string(t.deltaTouchPosition.y) + ") swipe " +
           std::to_string(static_cast<int>(t.currentSwipeDirection));
}

// The trace adds the row and the actual values to a failure inside, since the failing line is the
// same for each row. Where a click is expected, clickedPosition must equal the touch position, so
// Expect needs no field of its own for it.
void Check(size_t row, const Expect& e) {
    const MyTouch& t = TouchManager::myTouch;
    SCOPED_TRACE(Describe(row, t));
    EXPECT_EQ(TouchManager::touchCount, e.touchCount);
    EXPECT_EQ(t.touchPhase, e.phase);
    EXPECT_EQ(t.fingerID, e.fingerID);
    EXPECT_EQ(Vector2(t.deltaTouchPosition), e.delta);
    EXPECT_EQ(t.currentSwipeDirection, e.swipe);
    EXPECT_EQ(t.lastSwipeDirection, e.lastSwipe);
    EXPECT_EQ(t.clicked, e.clicked);
    EXPECT_EQ(Vector2(t.touchPosition), e.position);
    if (e.clicked) {
        EXPECT_EQ(Vector2(t.clickedPosition), e.position);
    }
}

class TouchManagerTest : public KeeperTest {
  protected:
    TouchManager& Start(RuntimePlatform platform) {
        StartApp(1920, 1080, platform);
        TouchManager& tm = world().CreateObject("TouchManager").AddComponent<TouchManager>();
        Frames(1);
        return tm;
    }
};

TEST_F(TouchManagerTest, MouseDragReadsOneFrameLateAndEndsWithAClick) {
    TouchManager& tm = Start(RuntimePlatform::LinuxPlayer);
    EXPECT_EQ(tm.clickZone, 30.0f);
    ASSERT_EQ(TouchManager::touches.size(), 5u);

    enum class Button { Up, Press, Hold, Release };
    struct Step {
        Vector2 mouse;
        Button button;
        Expect expect;
    };
    // The mouse phase follows the movement stored a frame earlier, while the delta is already the
    // new one. At the third row the mouse goes from 100 to 110, giving a delta of 10 but
    // STATIONARY; at the fourth it rests, giving 0 but MOVED. While the button is held, swipe
    // follows the current delta, and lastSwipe keeps the last direction that was not NONE.
    const Step steps[] = {
        {{100, 100}, Button::Up, {0, P::NONE, 0, {0, 0}, S::NONE, S::NONE, false, {0, 0}}},
        {{100, 100}, Button::Press, {1, P::BEGAN, 1, {0, 0}, S::NONE, S::NONE, false, {100, 100}}},
        // Moved, but the phase still sees the press frame's zero movement.
        {{110, 100}, Button::Hold, {1, P::STATIONARY, 1, {10, 0}, S::RIGHT, S::RIGHT, false, {110, 100}}},
        // Still, but the phase sees the last frame's movement.
        {{110, 100}, Button::Hold, {1, P::MOVED, 1, {0, 0}, S::NONE, S::RIGHT, false, {110, 100}}},
        {{110, 94}, Button::Hold, {1, P::STATIONARY, 1, {0, -6}, S::DOWN, S::DOWN, false, {110, 94}}},
        {{101, 94}, Button::Hold, {1, P::MOVED, 1, {-9, 0}, S::LEFT, S::LEFT, false, {101, 94}}},
        // Released 6 px from the press: a click; the movement is still the last frame's.
        {{101, 94}, Button::Release, {1, P::ENDED, 1, {-9, 0}, S::LEFT, S::LEFT, true, {101, 94}}},
        // Button up: no touch, but the record keeps what it had.
        {{500, 500}, Button::Up, {0, P::NONE, 0, {-9, 0}, S::NONE, S::LEFT, true, {101, 94}}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        Input::MoveMouse(s.mouse.x, s.mouse.y);
        if (s.button == Button::Press || s.button == Button::Hold) Input::SetMouseButton(0, true);
        if (s.button == Button::Release) Input::SetMouseButton(0, false);
        Frames(1);
        Check(i, s.expect);
    }
}

TEST_F(TouchManagerTest, ClickZoneIsStrictlyBelowThirtyPixels) {
    Start(RuntimePlatform::LinuxPlayer);
    for (float distance : {29.0f, 30.0f}) {
        Hold(200, 200);
        Frames(1);
        // 229 is a click and 230 is not. The first pass leaves clicked set, so the second also
        // shows that a new press clears it.
        Hold(200 + distance, 200);
        Frames(1);
        Input::SetMouseButton(0, false);
        Frames(1);
        EXPECT_EQ(TouchManager::myTouch.touchPhase, P::ENDED);
        EXPECT_EQ(TouchManager::myTouch.clicked, distance < 30.0f) << distance;
        Frames(1);
    }
}

TEST_F(TouchManagerTest, FingersOnATouchScreen) {
    Start(RuntimePlatform::Android);
    struct Step {
        std::vector<Touch> touches;
        Expect expect;
    };
    auto one = [](int id, float x, float y, TouchPhase phase) {
        return std::vector<Touch>{{id, {x, y}, phase}};
    };
    // Here the phase comes from the touch itself, so it is not a frame late. The larger axis gives
    // the direction: (3, -2) is RIGHT and (-2, 5) is UP, while (3, -3) is a tie. With no finger
    // left the fingerID stays 7, where the mouse goes back to 0.
    const Step steps[] = {
        {one(7, 200, 200, TouchPhase::Began), {1, P::BEGAN, 7, {0, 0}, S::NONE, S::NONE, false, {200, 200}}},
        // An exact diagonal has no direction.
        {one(7, 203, 197, TouchPhase::Moved), {1, P::MOVED, 7, {3, -3}, S::NONE, S::NONE, false, {203, 197}}},
        {one(7, 206, 195, TouchPhase::Moved),
         {1, P::MOVED, 7, {3, -2}, S::RIGHT, S::RIGHT, false, {206, 195}}},
        {one(7, 204, 200, TouchPhase::Stationary),
         {1, P::STATIONARY, 7, {-2, 5}, S::UP, S::UP, false, {204, 200}}},
        // Ends 29 px from its start: a click; the movement is still the last frame's.
        {one(7, 229, 200, TouchPhase::Ended), {1, P::ENDED, 7, {-2, 5}, S::UP, S::UP, true, {229, 200}}},
        {{}, {0, P::NONE, 7, {-2, 5}, S::NONE, S::UP, true, {229, 200}}},
        // A new touch starts afresh; one cancelled 30 px away is no click.
        {one(8, 300, 300, TouchPhase::Began), {1, P::BEGAN, 8, {0, 0}, S::NONE, S::NONE, false, {300, 300}}},
        {one(8, 330, 300, TouchPhase::Canceled),
         {1, P::CANCELED, 8, {0, 0}, S::NONE, S::NONE, false, {330, 300}}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        Input::SetTouches(steps[i].touches);
        Frames(1);
        Check(i, steps[i].expect);
    }
}

TEST_F(TouchManagerTest, SixFingersKeepTheFirstFive) {
    Start(RuntimePlatform::IPhonePlayer);
    std::vector<Touch> six;
    for (int i = 0; i < 6; ++i)
        six.push_back({10 + i, {100.0f * static_cast<float>(i), 50.0f}, TouchPhase::Began});
    Input::SetTouches(six);
    Frames(1);
    ASSERT_EQ(TouchManager::touchCount, 5);
    ASSERT_EQ(TouchManager::touches.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const MyTouch& t = TouchManager::touches[static_cast<size_t>(i)];
        EXPECT_EQ(t.fingerID, 10 + i);
        EXPECT_EQ(t.touchPosition, Vector3(100.0f * static_cast<float>(i), 50.0f, 0.0f));
        EXPECT_EQ(t.touchPhase, P::BEGAN);
    }
    // Two fingers lift: the entries past the count read NONE but keep their last record.
    Input::SetTouches({six[0], six[1], six[2]});
    Frames(1);
    EXPECT_EQ(TouchManager::touchCount, 3);
    EXPECT_EQ(TouchManager::touches[4].touchPhase, P::NONE);
    EXPECT_EQ(TouchManager::touches[4].fingerID, 14);
}

TEST_F(TouchManagerTest, DigestAllocatesNothingPerFrame) {
    for (RuntimePlatform platform : {RuntimePlatform::LinuxPlayer, RuntimePlatform::Android}) {
        TouchManager& tm = Start(platform);
        // Made before the counter is read, because this vector allocates.
        std::vector<Touch> fingers(5);
        const long before = g_allocations.load();
        for (int frame = 0; frame < 200; ++frame) {
            // x climbs from 0 to 252 in steps of 7 and then jumps back, and the button is let go
            // in one frame of fifty, so 200 frames cover presses, drags and releases.
            const float x = static_cast<float>(frame % 37) * 7.0f;
            Input::MoveMouse(x, 300.0f - x);
            Input::SetMouseButton(0, frame % 50 != 49);
            for (int i = 0; i < 5; ++i) {
                fingers[static_cast<size_t>(i)] = {i,
                                                   {x + static_cast<float>(i), x},
                                                   frame % 50 == 0 ? TouchPhase::Began : TouchPhase::Moved};
            }
            Input::SetTouches(fingers);
            // Called directly in place of Frames, so that allocations by the rest of the app stay
            // out of the count. SetTouches is inside the counted stretch and must not allocate
            // either.
            Input::BeginFrame();
            tm.Process();
        }
        EXPECT_EQ(g_allocations.load() - before, 0) << static_cast<int>(platform);
    }
}

}  // namespace
}  // namespace sh::test
