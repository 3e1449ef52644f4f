#include "platform/engine/GameObject.h"

#include "platform/engine/World.h"

namespace sh {

namespace {
// The lists of objects that are gone, emptied, for the next objects to fill: a round making and
// destroying the same groups over and over stops growing fresh ones. Never freed; game thread only.
template <class List>
std::vector<List>& Spares() {
    static auto* spares = new std::vector<List>();
    return *spares;
}
constexpr size_t kMaxSpares = 256;

template <class List>
void TakeSpare(List& list) {
    auto& spares = Spares<List>();
    if (spares.empty()) return;
    list = std::move(spares.back());
    spares.pop_back();
}

template <class List>
void KeepSpare(List& list) {
    list.clear();
    auto& spares = Spares<List>();
    if (list.capacity() == 0 || spares.size() >= kMaxSpares) return;
    if (spares.capacity() == 0) spares.reserve(kMaxSpares);
    spares.push_back(std::move(list));
}
}  // namespace

GameObject::GameObject(std::string objectName) : name(std::move(objectName)), transform_(*this) {
    TakeSpare(components_);
    TakeSpare(lookups_);
}

GameObject::~GameObject() {
    // Components go before the transform so their destructors can still reach it.
    ForgetLookups();
    components_.clear();
    KeepSpare(components_);
    KeepSpare(lookups_);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

void GameObject::RefreshActive() {
    const Transform* parent = transform_.parent();
    bool now = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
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
    c->owner_ = this;
    c->hooks_ = hooks;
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
