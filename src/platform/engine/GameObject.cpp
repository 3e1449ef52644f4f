/*
 * Keeps an object's active state and component list in step with the World. Attach takes ownership
 * of a component, links it to this object, then registers and wakes it. Activity changes travel
 * down the tree through RefreshActive, which wakes the components of each object whose effective
 * state flipped. The static look-ups scan the world's objects in list order and skip inactive or
 * dying ones.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/World.h"

namespace sh {

GameObject::GameObject(std::string objectName) : name(std::move(objectName)), transform_(*this) {}

GameObject::~GameObject() {
    // Components go before the transform so their destructors can still reach it.
    ForgetLookups();
    components_.clear();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

void GameObject::RefreshActive() {
    const Transform* parent = transform_.parent();
    bool now = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    // An unchanged result ends the walk, since the children depend on this value alone. Setting a
    // child active under an inactive parent stops here and wakes nothing.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    World& world = World::Current();
    // Index loops: hooks may add components or children.
    for (size_t i = 0; i < components_.size(); ++i) world.Wake(components_[i].get());
    for (size_t i = 0; i < transform_.children().size(); ++i)
        transform_.children()[i]->gameObject().RefreshActive();
}

void GameObject::Attach(std::unique_ptr<Component> component, unsigned hooks) {
    Component* c = component.get();
    // The owner must be set before Wake below, because hooks may ask for the transform or name.
    c->owner_ = this;
    c->hooks_ = hooks;
    if (components_.capacity() == 0) components_.reserve(4);  // most objects have a few
    components_.push_back(std::move(component));
    ForgetLookups();
    World& world = World::Current();
    world.Register(c, hooks);
    world.Wake(c);
}

GameObject* GameObject::Find(std::string_view objectName) {
    for (const auto& go : World::Current().objects()) {
        if (go->activeInHierarchy_ && !go->destroying_ && go->name == objectName) return go.get();
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view t) {
    for (const auto& go : World::Current().objects()) {
        if (go->activeInHierarchy_ && !go->destroying_ && go->tag == t) return go.get();
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
    std::vector<GameObject*> out;
    for (const auto& go : World::Current().objects()) {
        if (go->activeInHierarchy_ && !go->destroying_ && go->tag == t) out.push_back(go.get());
    }
    return out;
}

}  // namespace sh
