/*
 * Holds the tweens and moves each one forward once per frame. New entries wait in a second list
 * until AfterUpdate merges them, so callbacks can add tweens without disturbing the loop. An entry
 * waits out its delay, has its start values captured by Begin, is drawn by Apply, and is marked
 * dead when finished, stopped, replaced or left without a host. Dead entries stay in place until
 * the end of the pass, when they are erased together.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UIWidget.h"

namespace sh {
namespace {

// Tweens of one family on the same host replace each other. Fade and Paint share a family because
// both write colours; the value kinds have none.
enum class Family { None, Position, Colour, Shake };

Family FamilyOf(TweenSystem::Kind k) {
    switch (k) {
        case TweenSystem::Kind::Move:
            return Family::Position;
        case TweenSystem::Kind::Fade:
        case TweenSystem::Kind::Paint:
            return Family::Colour;
        case TweenSystem::Kind::Shake:
            return Family::Shake;
        default:
            return Family::None;
    }
}

bool Gone(const TweenSystem::Entry& e) {
    const GameObject* go = e.host.get();
    return !go || go->isDestroying();
}

}  // namespace

TweenSystem::TweenSystem(App&) {
    tweens_.reserve(64);
    incoming_.reserve(16);
}

TweenSystem& TweenSystem::Instance() {
    return App::Current().Get<TweenSystem>();
}

// Goes to the waiting list even outside the loop. A negative delay counts as zero.
void TweenSystem::Add(Entry entry) {
    entry.createdFrame = Time::frameCount;
    entry.delayLeft = std::max(0.0f, entry.params.delay);
    incoming_.push_back(std::move(entry));
}

// Only sets flags, so it may be called from a callback while AfterUpdate runs. A shake that has
// begun is put back on its origin first, and onComplete is not called for stopped tweens.
void TweenSystem::Stop(const GameObject& host) {
    auto stop = [&](std::vector<Entry>& list) {
        for (Entry& e : list) {
            if (e.dead || e.hostRaw != &host) continue;
            if (e.kind == Kind::Shake && e.begun && e.host) e.host->transform().SetPosition(e.fromV);
            e.dead = true;
        }
    };
    stop(tweens_);
    stop(incoming_);
}

int TweenSystem::Count(const GameObject& host) const {
    int n = 0;
    for (const auto* list : {&tweens_, &incoming_}) {
        // The raw pointer is only compared, never followed; the handle check leaves out entries
        // whose host is gone.
        for (const Entry& e : *list) n += (!e.dead && e.hostRaw == &host && e.host) ? 1 : 0;
    }
    return n;
}

// Appends to `out` without clearing it, with both ends of each target set to the current colour;
// callers then adjust the end they need.
void TweenSystem::CollectTargets(GameObject& host, RecycledVector<PaintTarget>& out) {
    host.ForEachComponentInChildren<Renderer>(
        [&](Renderer& r) {
            PaintTarget t;
            t.renderer = &r;
            t.from = t.to = r.material().GetColor("_Color");
            out.push_back(t);
        },
        true);
    host.ForEachComponentInChildren<UIWidget>(
        [&](UIWidget& w) {
            PaintTarget t;
            t.widget = &w;
            t.from = t.to = w.color;
            out.push_back(t);
        },
        true);
}

void TweenSystem::Merge() {
    if (incoming_.empty()) return;
    for (Entry& e : incoming_) tweens_.push_back(std::move(e));
    incoming_.clear();
}

// The state must never be zero, as xorshift would then return zero forever; from a nonzero seed it
// cannot get there. Dividing by 2^32 - 1 gives 0 to 1, which is then stretched to -1 to 1.
float TweenSystem::NextSigned() {
    // xorshift32
    uint32_t x = shakeState_;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    shakeState_ = x;
    return static_cast<float>(x) / 4294967295.0f * 2.0f - 1.0f;
}

void TweenSystem::EndConflicts(Entry& starting) {
    const Family f = FamilyOf(starting.kind);
    if (f == Family::None) return;
    for (Entry& other : tweens_) {
        // Tweens still in their delay are spared; they end this one when their own turn comes.
        // Replaced tweens do not get their onComplete call.
        if (&other == &starting || other.dead || !other.begun || other.hostRaw != starting.hostRaw) continue;
        if (FamilyOf(other.kind) != f) continue;
        // A shake taking over a shake keeps the true resting place.
        if (f == Family::Shake) starting.fromV = other.fromV;
        other.dead = true;
    }
}

// Runs when the delay is over, so the start values are those of that moment, not of creation.
// EndConflicts must come last: a new shake first records the displaced position, say 0.3 from
// rest, and then has it overwritten with the old shake's origin.
void TweenSystem::Begin(Entry& e) {
    e.begun = true;
    GameObject& go = *e.host;
    switch (e.kind) {
        case Kind::Move:
            e.fromV = go.transform().position();
            break;
        case Kind::Shake:
            e.fromV = go.transform().position();
            break;
        case Kind::Fade:
        case Kind::Paint:
            if (!e.capturedAtCreation) {
                e.targets.clear();
                CollectTargets(go, e.targets);
                for (PaintTarget& t : e.targets) {
                    t.to = e.kind == Kind::Fade ? Color(t.from.r, t.from.g, t.from.b, e.toC.a) : e.toC;
                }
            }
            break;
        default:
            break;
    }
    EndConflicts(e);
}

// At exactly 1 the stored end value is used directly, since interpolating could miss it by a
// rounding error. The two value kinds return early, so onUpdate receives the value itself for
// Value and is not called for ValueColor.
void TweenSystem::Apply(Entry& e, float eased) {
    switch (e.kind) {
        case Kind::Value:
            if (e.params.onUpdate)
                e.params.onUpdate(eased == 1.0f ? e.toC.x : Mathf::LerpUnclamped(e.fromC.x, e.toC.x, eased));
            return;
        case Kind::ValueColor:
            if (e.onColor) e.onColor(eased == 1.0f ? e.toC : e.fromC + (e.toC - e.fromC) * eased);
            return;
        case Kind::Move:
            if (e.host)
                e.host->transform().SetPosition(eased == 1.0f ? e.toV : e.fromV + (e.toV - e.fromV) * eased);
            break;
        case Kind::Fade:
        case Kind::Paint:
            for (PaintTarget& t : e.targets) {
                Color c = eased == 1.0f ? t.to : t.from + (t.to - t.from) * eased;
                if (Renderer* r = t.renderer.get()) {
                    if (e.kind == Kind::Fade) {
                        // The colour is read afresh and only its alpha replaced, so changes others
                        // make to red, green or blue during the fade survive.
                        Color cur = r->material().GetColor("_Color");
                        cur.a = c.a;
                        c = cur;
                    }
                    r->material().SetColor("_Color", c);
                } else if (UIWidget* w = t.widget.get()) {
                    if (e.kind == Kind::Fade)
                        w->color.a = c.a;
                    else
                        w->color = c;
                }
            }
            break;
        case Kind::Shake:
            if (e.host) {
                // With an amount of 4 and progress 0.25 the offsets lie within 3 either way. They
                // are added to the origin, not to the current position, so they do not add up over
                // the frames.
                const Vector3 amp = e.toV * (1.0f - eased);
                const Vector3 offset(amp.x * NextSigned(), amp.y * NextSigned(), amp.z * NextSigned());
                e.host->transform().SetPosition(eased >= 1.0f ? e.fromV : e.fromV + offset);
            }
            break;
    }
    if (e.params.onUpdate) e.params.onUpdate(eased);
}

void TweenSystem::AfterUpdate() {
    Merge();
    // Index loop: callbacks may add tweens (to incoming_) or stop them (flags only).
    for (size_t i = 0; i < tweens_.size(); ++i) {
        Entry& e = tweens_[i];
        if (e.dead) continue;
        if (Gone(e)) {
            e.dead = true;
            continue;
        }
        // Neither the delay nor the elapsed time moves on while the host is inactive.
        if (!e.host->activeInHierarchy()) continue;

        float dt = 0.0f;
        // In its creation frame a tween gets no time, so one without a delay shows its start value
        // first.
        if (e.createdFrame != Time::frameCount) {
            dt = (e.params.realTime ? Time::unscaledDeltaTime : Time::deltaTime) * e.params.timeScale;
        }
        if (!e.begun) {
            if (e.delayLeft > dt) {
                e.delayLeft -= dt;
                continue;
            }
            // With 0.05 s of delay left and a step of 0.08 s, the tween starts 0.03 s in.
            dt -= e.delayLeft;  // the part of this frame after the delay counts
            e.delayLeft = 0.0f;
            Begin(e);
        }
        e.elapsed += dt;

        // A duration of zero or less finishes on the first step, which also avoids dividing by
        // zero.
        const bool done = e.params.time <= 0.0f || e.elapsed >= e.params.time;
        const float fraction = done ? 1.0f : e.elapsed / e.params.time;
        Apply(e, Evaluate(e.params.ease, fraction));
        // The update callback may have stopped this tween, in which case it must not complete.
        if (done && !e.dead) {
            e.dead = true;
            if (e.params.onComplete) {
                // The entry is already dead here, so a Count or Stop inside the callback passes
                // over it.
                auto complete = std::move(e.params.onComplete);
                complete();
            }
        }
    }
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const Entry& e) { return e.dead; }),
                  tweens_.end());
}

}  // namespace sh
