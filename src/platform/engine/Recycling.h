#pragma once
#include <cstddef>
#include <vector>

namespace sh {

// Whether freed blocks may be kept for the next allocation of their size. A sanitizer build hands
// every block back to the heap, so a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kRecycleFreedBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kRecycleFreedBlocks = false;
#else
inline constexpr bool kRecycleFreedBlocks = true;
#endif
#else
inline constexpr bool kRecycleFreedBlocks = true;
#endif

// Blocks in size classes (16-byte aligned), each kept when freed for the next request of its class:
// 16-byte steps up to 1 KiB, then powers of two up to 256 KiB (a few of each); larger ones go to the
// heap. Objects, components and their lists come and go all through a round, so a running scene
// stops going to the heap for them. Game thread only.
void* TakeBlock(std::size_t size);
void GiveBlock(void* block, std::size_t size) noexcept;

template <class T>
struct RecyclingAllocator {
    static_assert(alignof(T) <= 16);
    using value_type = T;
    RecyclingAllocator() = default;
    template <class U>
    RecyclingAllocator(const RecyclingAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(TakeBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { GiveBlock(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const RecyclingAllocator<U>&) const {
        return true;
    }
};

// A list whose storage comes from the kept blocks: growing it, or making it again for a new object,
// reuses what the last ones freed.
template <class T>
using RecycledVector = std::vector<T, RecyclingAllocator<T>>;

}  // namespace sh
