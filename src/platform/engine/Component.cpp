/*
 * Passes a component's requests on: name and transform come from the owning object, while timers,
 * routines and enable changes go to the current World with the component as their key. The owner
 * is set when GameObject attaches the component, so a component's constructor must not call
 * transform() or name().
 */
#include "platform/engine/Component.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace sh {

Component::~Component() = default;

Transform& Component::transform() const {
    return owner_->transform();
}

const std::string& Component::name() const {
    return owner_->name;
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // live_, which isActiveAndEnabled() reads, is not changed here but left to the world.
    World::Current().Wake(this);
}

void Component::Invoke(std::string_view invokeName, float delaySeconds, std::function<void()> fn) {
    // The timer is filed under an absolute time: at Time::time 10, a delay of 2.5 gives 12.5.
    World::Current().AddTimer(this, invokeName, Time::time + delaySeconds, std::move(fn));
}

void Component::CancelInvoke() {
    World::Current().CancelTimers(this, {}, true);
}

void Component::CancelInvoke(std::string_view invokeName) {
    World::Current().CancelTimers(this, invokeName, false);
}

bool Component::IsInvoking() const {
    return World::Current().HasTimer(this, {}, true);
}

bool Component::IsInvoking(std::string_view invokeName) const {
    return World::Current().HasTimer(this, invokeName, false);
}

void Component::StartCoroutine(Routine routine) {
    auto handle = routine.release();
    if (!handle) return;
    // A routine needs an active object, as in the usual engines.
    if (!owner_ || !owner_->activeInHierarchy() || destroying_) {
        // The handle was already released from the Routine, so a refused one must be destroyed
        // here or its frame would leak.
        handle.destroy();
        return;
    }
    World::Current().AddRoutine(this, handle);
}

void Component::StopAllCoroutines() {
    World::Current().StopRoutines(this);
}

}  // namespace sh
