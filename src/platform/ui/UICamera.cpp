/*
 * Turns the mouse or the touches into hover, press and click on the objects of the click areas.
 * Each Update takes one of the two paths, and both find the topmost object under the pointer,
 * publish it in the statics, remember it on a press and call Click when the release finds the same
 * object. Pointer tests are cached between frames, and UiUnchanged decides whether what was cached
 * may still be used. The boxes in seen_ serve the mouse path alone; a touch keeps its last answer
 * in its own FingerHit.
 */
#include "platform/ui/UICamera.h"

#include <algorithm>

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Statics.h"
#include "platform/input/Input.h"
#include "platform/ui/UIBoxCollider.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIRoot.h"

namespace sh {
namespace {

bool Listening(const UIBoxCollider& area) {
    return area.isActiveAndEnabled() && !area.gameObject().isDestroying();
}

// An area without a UIButton takes the pointer. One whose button is disabled is passed over, so an
// area beneath it can be hit instead.
bool ButtonAllows(const UIBoxCollider& area) {
    const UIButton* b = area.GetComponent<UIButton>();
    return !b || b->isEnabled;
}

}  // namespace

// The point is converted to the root's space once and each box is asked for in that same space. It
// neither reads nor changes seen_, so it can be called between the camera's own tests.
GameObject* UICamera::Raycast(const Vector2& screenPixels) const {
    const UIRoot* root = UIRoot::For(gameObject());
    if (!root) return nullptr;
    const Vector2 ui = root->ScreenToUI(screenPixels);
    const Transform& rootTransform = root->transform();
    const uint64_t rootVersion = rootTransform.worldVersion();
    const UIBoxCollider* best = nullptr;
    for (const UIBoxCollider* area : UIBoxCollider::live()) {
        if (!Listening(*area)) continue;
        const Rect r = area->RootRect(rootTransform, rootVersion);
        // Edges count as inside, so a point on the border shared by two areas is in both and the
        // depth decides.
        if (ui.x < r.x || ui.x > r.xMax() || ui.y < r.y || ui.y > r.yMax()) continue;
        // Looked up last: the pointer is over few areas at a time.
        if (!ButtonAllows(*area)) continue;
        // For example, depth 5 with order 7 beats depth 5 with order 3, and depth 6 with order 1
        // beats both. The list's own sequence does not matter.
        if (!best || area->depth() > best->depth() ||
            (area->depth() == best->depth() && area->order() > best->order())) {
            best = area;
        }
    }
    return best ? &best->gameObject() : nullptr;
}

// Areas are noted before their buttons are asked, so a button enabled or disabled later is still
// respected by RaycastSeen. The old notes go first, so without a root none are left over.
GameObject* UICamera::RaycastNoting(const Vector2& screenPixels) {
    seen_.clear();
    const UIRoot* root = UIRoot::For(gameObject());
    if (!root) return nullptr;
    const Transform& rootTransform = root->transform();
    const uint64_t rootVersion = rootTransform.worldVersion();
    for (const UIBoxCollider* area : UIBoxCollider::live()) {
        if (!Listening(*area)) continue;
        seen_.push_back({area, area->RootRect(rootTransform, rootVersion), area->depth()});
    }
    return RaycastSeen(screenPixels);
}

// The notes hold raw area pointers, which are followed here, so call it only while the live list
// is the one RaycastNoting walked. HandleMouse makes sure of that through UiUnchanged.
GameObject* UICamera::RaycastSeen(const Vector2& screenPixels) const {
    const UIRoot* root = UIRoot::For(gameObject());
    if (!root) return nullptr;
    const Vector2 ui = root->ScreenToUI(screenPixels);
    const SeenArea* best = nullptr;
    for (const SeenArea& s : seen_) {
        const Rect& r = s.box;
        if (ui.x < r.x || ui.x > r.xMax() || ui.y < r.y || ui.y > r.yMax()) continue;
        if (!ButtonAllows(*s.area)) continue;
        if (!best || s.depth > best->depth || (s.depth == best->depth && s.area->order() > best->area->order()))
            best = &s;
    }
    return best ? &best->area->gameObject() : nullptr;
}

void UICamera::CancelPresses() {
    mousePress_.reset();
    // The finger ids stay, so each slot remains taken until its finger lifts; the empty target
    // then fails the click test.
    for (Press& p : touchPress_) p.target.reset();
    pressedObject = nullptr;
}

void UICamera::OnEnable() {
    current = this;
}

void UICamera::OnDisable() {
    mousePress_.reset();
    lastHit_.reset();
    lastPointer_ = Vector2(-1e9f, -1e9f);
    seen_.clear();
    framesSinceRaycast_ = kRecheckFrames;  // the next pointer test is a full one
    for (Press& p : touchPress_) p = Press{};
    for (FingerHit& f : fingerHits_) f = FingerHit{};
    // The statics are shared, so they are cleared only by the camera that owns them at the moment.
    if (current == this) {
        current = nullptr;
        isOverUI = false;
        hoveredObject = nullptr;
        pressedObject = nullptr;
    }
}

void UICamera::Update() {
    current = this;
    if (Application::IsTouchPlatform())
        HandleTouches();
    else
        HandleMouse();
}

// Compares with the values of the previous call and then stores the new ones, so it must run
// exactly once a frame: a second call would report no change. That is why HandleTouches puts it
// first in its condition, where it cannot be skipped.
bool UICamera::UiUnchanged() {
    // Hashed again only when the list changed: the same list hashes the same.
    if (UIBoxCollider::liveVersion() != hashedList_) {
        uint64_t hash = UIBoxCollider::live().size();
        for (const UIBoxCollider* a : UIBoxCollider::live()) {
            // Multiplying before each addition makes the sequence of the areas count, not just
            // which ones are listed.
            hash = hash * 0x9E3779B97F4A7C15ull + reinterpret_cast<uintptr_t>(a);
        }
        listHash_ = hash;
        hashedList_ = UIBoxCollider::liveVersion();
    }
    const uint64_t areas = listHash_;
    const uint64_t components = GameObject::componentsGeneration();
    const bool same = areas == lastAreas_ && components == lastComponents_ && Screen::width == lastWidth_ &&
                      Screen::height == lastHeight_;
    lastAreas_ = areas;
    lastComponents_ = components;
    lastWidth_ = Screen::width;
    lastHeight_ = Screen::height;
    return same;
}

void UICamera::HandleMouse() {
    const Vector3 m = Input::mousePosition();
    const Vector2 pos(m.x, m.y);
    const bool buttonEvent = Input::GetMouseButtonDown(0) || Input::GetMouseButtonUp(0);
    const bool uiSame = UiUnchanged();
    GameObject* hit;
    // A full test sets the counter to 0, the next nine frames may use the cache, and the tenth
    // fails 9 + 1 < 10 and tests in full.
    const bool fresh = !buttonEvent && uiSame && framesSinceRaycast_ + 1 < kRecheckFrames;
    if (fresh && pos == lastPointer_) {
        hit = lastHit_.get();
        ++framesSinceRaycast_;
    } else if (fresh) {
        hit = RaycastSeen(pos);
        lastHit_ = hit;
        lastPointer_ = pos;
        ++framesSinceRaycast_;
    } else {
        hit = RaycastNoting(pos);
        lastHit_ = hit;
        lastPointer_ = pos;
        framesSinceRaycast_ = 0;
    }
    hoveredObject = hit;
    isOverUI = hit != nullptr;
    // Down is handled before up, so a press and release within one frame still clicks.
    if (Input::GetMouseButtonDown(0)) {
        mousePress_ = hit;
        pressedObject = hit;
    }
    if (Input::GetMouseButtonUp(0)) {
        GameObject* pressedTarget = mousePress_.get();
        // The press is cleared before Click, so handlers run with no press outstanding.
        mousePress_.reset();
        pressedObject = nullptr;
        if (pressedTarget && pressedTarget == hit) Click(*hit);
    }
}

void UICamera::HandleTouches() {
    const int n = Input::touchCount();
    isOverUI = false;
    hoveredObject = nullptr;
    // A finger resting where it was over an unchanged UI keeps its answer; a finger that lands,
    // lifts or moves asks again, as does everyone every few frames for areas that move.
    const bool uiSame = UiUnchanged() && framesSinceTouchRaycast_ + 1 < kRecheckFrames;
    bool raycast = false;
    for (FingerHit& f : fingerHits_) f.seen = false;
    for (int i = 0; i < n; ++i) {
        const Touch& t = Input::GetTouch(i);
        auto cached = std::find_if(fingerHits_.begin(), fingerHits_.end(),
                                   [&](const FingerHit& f) { return f.fingerId == t.fingerId; });
        const bool resting = t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary;
        GameObject* hit;
        if (uiSame && resting && cached != fingerHits_.end() && cached->at == t.position) {
            hit = cached->hit.get();
        } else {
            hit = Raycast(t.position);
            raycast = true;
            // A new finger takes a free entry. When all are in use it goes uncached and is tested
            // again every frame.
            if (cached == fingerHits_.end()) {
                cached = std::find_if(fingerHits_.begin(), fingerHits_.end(),
                                      [](const FingerHit& f) { return f.fingerId < 0; });
            }
            if (cached != fingerHits_.end()) *cached = {t.fingerId, t.position, hit, false};
        }
        if (cached != fingerHits_.end()) cached->seen = true;
        if (hit) {
            isOverUI = true;
            // With several fingers down, the last one in the list that is over an area sets the
            // hovered object.
            hoveredObject = hit;
        }
        auto slot = std::find_if(touchPress_.begin(), touchPress_.end(),
                                 [&](const Press& p) { return p.fingerId == t.fingerId; });
        if (t.phase == TouchPhase::Began) {
            if (slot == touchPress_.end()) {
                slot = std::find_if(touchPress_.begin(), touchPress_.end(),
                                    [](const Press& p) { return p.fingerId < 0; });
            }
            // Without a free slot the press is not tracked, so lifting this finger clicks nothing.
            if (slot == touchPress_.end()) continue;
            slot->fingerId = t.fingerId;
            slot->target = hit;
            pressedObject = hit;
        } else if (slot != touchPress_.end() &&
                   (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)) {
            GameObject* pressedTarget = slot->target.get();
            *slot = Press{};
            // If finger 0 presses A and then finger 1 presses B, pressedObject is B, and lifting
            // finger 0 leaves it so. A canceled touch gives up its press without a click.
            if (pressedObject == pressedTarget) pressedObject = nullptr;
            if (t.phase == TouchPhase::Ended && pressedTarget && pressedTarget == hit) Click(*hit);
        }
    }
    for (FingerHit& f : fingerHits_) {
        if (!f.seen) f = FingerHit{};  // lifted: its slot is free again
    }
    framesSinceTouchRaycast_ = raycast ? 0 : framesSinceTouchRaycast_ + 1;
}

void UICamera::Click(GameObject& target) {
    Handle<GameObject> keep(&target);
    // A click may add components or destroy the object, so walk a snapshot by handle.
    std::array<Handle<Component>, 32> snapshot{};
    size_t count = 0;
    for (const auto& c : target.components()) {
        if (count == snapshot.size()) break;
        snapshot[count++] = c.get();
    }
    for (size_t i = 0; i < count; ++i) {
        Component* c = snapshot[i].get();
        // Checked anew for each component, because an earlier OnClick may have disabled or
        // destroyed what follows. The handle is tested before target is used, as the reference may
        // no longer be valid.
        if (!c || !keep || !c->enabled() || !target.activeInHierarchy()) continue;
        c->OnClick();
    }
}

void UICamera::ResetState() {
    current = nullptr;
    isOverUI = false;
    hoveredObject = nullptr;
    pressedObject = nullptr;
}

SH_REGISTER_STATICS(&UICamera::ResetState);

}  // namespace sh
