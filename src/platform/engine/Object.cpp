#include "platform/engine/Object.h"

#include "platform/engine/Recycling.h"

#include <algorithm>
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
struct FreeBlock {
    FreeBlock* next;
};
// Up to 1 KiB in 16-byte steps (objects, components, short lists), then powers of two up to 256 KiB
// (particle buffers and the like), of which only a few are kept per class.
constexpr std::size_t kStep = 16;
constexpr std::size_t kSmallClasses = 64;
constexpr std::size_t kLargeClasses = 8;  // 2, 4 ... 256 KiB
constexpr std::size_t kMaxKeptLarge = 8;
FreeBlock* freeBlocks[kSmallClasses + kLargeClasses] = {};  // never handed back: reachable until exit
std::size_t keptLarge[kLargeClasses] = {};

constexpr std::size_t kNoClass = ~std::size_t{0};
// The class of a request and the bytes its blocks have; kNoClass for 0 bytes and past 256 KiB.
std::size_t ClassOf(std::size_t size, std::size_t& bytes) {
    if (size == 0) return kNoClass;
    if (size <= (kSmallClasses - 1) * kStep) {  // classes 1..63
        const std::size_t c = (size + kStep - 1) / kStep;
        bytes = c * kStep;
        return c;
    }
    std::size_t large = 0;
    for (bytes = 2048; bytes < size; bytes *= 2) ++large;
    return large < kLargeClasses ? kSmallClasses + large : kNoClass;
}
}  // namespace

void* TakeBlock(std::size_t size) {
    std::size_t bytes = 0;
    const std::size_t c = ClassOf(size, bytes);
    if (!kRecycle || c == kNoClass) return ::operator new(size ? size : 1);
    if (c < kSmallClasses && !freeBlocks[c]) {
        // A small class that runs dry gets a slab of blocks at once, so a round's rising number of
        // objects of a size seldom goes back to the heap.
        const std::size_t count = std::max<std::size_t>(8, 16384 / bytes);
        char* slab = static_cast<char*>(::operator new(count* bytes));  // never handed back
        for (std::size_t i = count; i-- > 0;) {
            auto* b = reinterpret_cast<FreeBlock*>(slab + i * bytes);
            b->next = freeBlocks[c];
            freeBlocks[c] = b;
        }
    }
    if (FreeBlock* b = freeBlocks[c]) {
        freeBlocks[c] = b->next;
        if (c >= kSmallClasses) --keptLarge[c - kSmallClasses];
        return b;
    }
    return ::operator new(bytes);
}

void GiveBlock(void* block, std::size_t size) noexcept {
    if (!block) return;
    std::size_t bytes = 0;
    const std::size_t c = ClassOf(size, bytes);
    if (!kRecycle || c == kNoClass || (c >= kSmallClasses && keptLarge[c - kSmallClasses] >= kMaxKeptLarge)) {
        ::operator delete(block);
        return;
    }
    if (c >= kSmallClasses) ++keptLarge[c - kSmallClasses];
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
