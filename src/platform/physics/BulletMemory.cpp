// Bullet's memory: bodies, shapes, broadphase proxies and tree nodes come and go with every ball,
// and Bullet asks malloc for each. Freed blocks are kept per size for the next ones, the way the
// engine keeps its objects'. Installed before main (from PhysicsWorld.cpp), so every Bullet block
// of the process is ours.
#include "platform/physics/BulletMemory.h"

#include "platform/engine/Recycling.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace sh {
namespace {

constexpr bool kRecycle = kRecycleFreedBlocks;

// Each block starts with a header: the pointer malloc gave and the size class (kNoClass: not kept).
// Header and blocks are 16-byte aligned, which is what Bullet asks for; larger alignments are
// padded and never kept.
constexpr std::size_t kHeader = 16;
constexpr std::size_t kStep = 16;
constexpr std::size_t kClasses = 64;  // up to 1 KiB
constexpr std::uintptr_t kNoClass = ~std::uintptr_t{0};

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::mutex mutex;
    FreeBlock* free[kClasses] = {};  // never handed back: reachable until exit
};
Pool& pool() {
    static Pool* p = new Pool;  // outlives every static that may still free Bullet memory at exit
    return *p;
}

void** HeaderOf(void* block) {
    return reinterpret_cast<void**>(static_cast<char*>(block) - kHeader);
}

void* Place(void* raw, std::size_t offset, std::uintptr_t sizeClass) {
    char* block = static_cast<char*>(raw) + offset;
    void** header = HeaderOf(block);
    header[0] = raw;
    header[1] = reinterpret_cast<void*>(sizeClass);
    return block;
}

void* Allocate(std::size_t size, int alignment) {
    const std::size_t align = alignment > 0 ? static_cast<std::size_t>(alignment) : kStep;
    if (align > kStep) {
        void* raw = std::malloc(kHeader + size + align);
        if (!raw) return nullptr;
        const auto start = reinterpret_cast<std::uintptr_t>(raw) + kHeader;
        const std::uintptr_t aligned = (start + align - 1) & ~(static_cast<std::uintptr_t>(align) - 1);
        return Place(raw, aligned - reinterpret_cast<std::uintptr_t>(raw), kNoClass);
    }
    const std::size_t c = (size + kStep - 1) / kStep;
    if (!kRecycle || c >= kClasses) {
        void* raw = std::malloc(kHeader + size);
        return raw ? Place(raw, kHeader, kNoClass) : nullptr;
    }
    Pool& p = pool();
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        if (FreeBlock* b = p.free[c]) {
            p.free[c] = b->next;
            return Place(b, kHeader, c);
        }
    }
    void* raw = std::malloc(kHeader + c * kStep);
    return raw ? Place(raw, kHeader, c) : nullptr;
}

void Free(void* block) {
    if (!block) return;
    void** header = HeaderOf(block);
    void* raw = header[0];
    const auto c = reinterpret_cast<std::uintptr_t>(header[1]);
    if (c == kNoClass) {
        std::free(raw);
        return;
    }
    Pool& p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    auto* b = static_cast<FreeBlock*>(raw);
    b->next = p.free[c];
    p.free[c] = b;
}

}  // namespace

bool InstallBulletMemory() {
    static const bool installed = [] {
        btAlignedAllocSetCustomAligned(&Allocate, &Free);
        return true;
    }();
    return installed;
}

}  // namespace sh
