#include "platform/engine/Object.h"

#include <vector>

namespace sh {
namespace {
// Slot table shared by every App of the process; generations never repeat, so a handle from an
// earlier test never resolves to a new object.
struct Registry {
    std::vector<uint32_t> generations{0};  // slot 0 is never used
    std::vector<uint32_t> freeSlots;
};
Registry& registry() {
    static Registry* r = new Registry;  // never freed: objects may die in static destructors
    return *r;
}
void Publish(const Registry& r) {
    detail::slotGenerations = {const_cast<uint32_t*>(r.generations.data()), r.generations.size()};
}
}  // namespace

Object::Object() {
    Registry& r = registry();
    if (!r.freeSlots.empty()) {
        slot_ = r.freeSlots.back();
        r.freeSlots.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(r.generations.size());
        r.generations.push_back(0);
        Publish(r);
    }
    generation_ = ++r.generations[slot_];
}

Object::~Object() {
    Registry& r = registry();
    ++r.generations[slot_];
    r.freeSlots.push_back(slot_);
}

}  // namespace sh
