/*
 * Turns each tween request into an entry and queues it with the TweenSystem, which does the work
 * frame by frame. Start values are mostly left open here and read when the tween begins; FadeFrom
 * is the exception and captures its targets at once.
 */
#include "platform/tween/Tween.h"

#include "platform/engine/GameObject.h"
#include "platform/render/Renderer.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UIWidget.h"

namespace sh {
namespace {

TweenSystem::Entry Make(GameObject& host, TweenSystem::Kind kind, TweenParams params) {
    TweenSystem::Entry e;
    e.host = &host;
    e.hostRaw = &host;
    e.kind = kind;
    e.params = std::move(params);
    return e;
}

}  // namespace

void Tween::Value(GameObject& host, float from, float to, TweenParams params) {
    auto e = Make(host, TweenSystem::Kind::Value, std::move(params));
    // A single number travels in the x component of the colour fields, where Apply reads it back.
    e.fromC.x = from;
    e.toC.x = to;
    TweenSystem::Instance().Add(std::move(e));
}

void Tween::ValueColor(GameObject& host, Color from, Color to, TweenParams params,
                       std::function<void(const Color&)> onUpdate) {
    auto e = Make(host, TweenSystem::Kind::ValueColor, std::move(params));
    e.fromC = from;
    e.toC = to;
    e.onColor = std::move(onUpdate);
    TweenSystem::Instance().Add(std::move(e));
}

void Tween::MoveTo(GameObject& host, Vector3 worldTarget, TweenParams params) {
    auto e = Make(host, TweenSystem::Kind::Move, std::move(params));
    e.toV = worldTarget;
    TweenSystem::Instance().Add(std::move(e));
}

void Tween::FadeTo(GameObject& host, float alpha, TweenParams params) {
    auto e = Make(host, TweenSystem::Kind::Fade, std::move(params));
    // Only the alpha matters: Begin combines it with each target's own red, green and blue.
    e.toC = Color(1.0f, 1.0f, 1.0f, alpha);
    TweenSystem::Instance().Add(std::move(e));
}

void Tween::FadeFrom(GameObject& host, float alpha, TweenParams params) {
    auto e = Make(host, TweenSystem::Kind::Fade, std::move(params));
    // Tells Begin not to collect the targets again, which would take the alpha set below for the
    // original one.
    e.capturedAtCreation = true;
    TweenSystem::CollectTargets(host, e.targets);
    for (auto& t : e.targets) {
        // The colour just read becomes the goal. A target at alpha 0.8 with `alpha` 0 is set to 0
        // now and fades back to 0.8.
        t.to = t.from;
        t.from.a = alpha;
        // Hidden from the start, not only once the delay is over.
        if (auto* r = t.renderer.get()) {
            Color c = r->material().GetColor("_Color");
            c.a = alpha;
            r->material().SetColor("_Color", c);
        } else if (auto* w = t.widget.get()) {
            w->color.a = alpha;
        }
    }
    TweenSystem::Instance().Add(std::move(e));
}

void Tween::ColorTo(GameObject& host, Color color, TweenParams params) {
    auto e = Make(host, TweenSystem::Kind::Paint, std::move(params));
    e.toC = color;
    TweenSystem::Instance().Add(std::move(e));
}

void Tween::ShakePosition(GameObject& host, Vector3 amount, float time, float delay) {
    TweenParams p;
    p.time = time;
    p.delay = delay;
    // Linear easing makes the shake weaken evenly: halfway through, the offsets reach at most half
    // of `amount`.
    p.ease = Ease::Linear;
    auto e = Make(host, TweenSystem::Kind::Shake, std::move(p));
    e.toV = amount;
    TweenSystem::Instance().Add(std::move(e));
}

void Tween::Stop(GameObject& host) {
    TweenSystem::Instance().Stop(host);
}

int Tween::Count(const GameObject& host) {
    // Looks the system up with Find and takes a null result as no tweens.
    const TweenSystem* ts = App::Current().Find<TweenSystem>();
    return ts ? ts->Count(host) : 0;
}

}  // namespace sh
