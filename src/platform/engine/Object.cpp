#include "platform/engine/Object.h"

#include "platform/engine/Recycling.h"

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

namespace {
constexpr bool kRecycle = kRecycleFreedBlocks;
constexpr std::size_t kStep = 16;
constexpr std::size_t kClasses = 64;  // up to 1 KiB
struct FreeBlock {
    FreeBlock* next;
};
FreeBlock* freeBlocks[kClasses] = {};  // never handed back: reachable until exit

std::size_t ClassOf(std::size_t size) {
    return (size + kStep - 1) / kStep;  // 0 only for 0 bytes
}
}  // namespace

void* TakeBlock(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (!kRecycle || c >= kClasses) return ::operator new(size);
    if (c == 0) return ::operator new(kStep);  // a zero-byte request still gets its own block
    if (FreeBlock* b = freeBlocks[c]) {
        freeBlocks[c] = b->next;
        return b;
    }
    return ::operator new(c* kStep);
}

void GiveBlock(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t c = ClassOf(size);
    if (!kRecycle || c >= kClasses || c == 0) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->next = freeBlocks[c];
    freeBlocks[c] = b;
}

void* Object::operator new(std::size_t size) {
    return TakeBlock(size);
}

void Object::operator delete(void* block, std::size_t size) noexcept {
    GiveBlock(block, size);
}

Object::Object() {
    Registry& r = registry();
    if (!r.freeSlots.empty()) {
        slot_ = r.freeSlots.back();
        r.freeSlots.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(r.generations.size());
        r.generations.push_back(0);
        // Room for every slot to be freed, so a destructor never grows the list.
        if (r.freeSlots.capacity() < r.generations.capacity()) r.freeSlots.reserve(r.generations.capacity());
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
