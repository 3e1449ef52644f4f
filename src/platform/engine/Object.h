#pragma once
// Base of game objects and components, and weak handles that resolve to null once the target is gone.
#include <cstddef>
#include <cstdint>
#include <new>

namespace sh {

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }

    // Objects and components come and go all through a round (a ball and its parts every kick):
    // a freed block is kept for the next object of its size, so a running scene stops going to the
    // heap for them. Game-thread only, like the rest of the object model.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
    // Over-aligned kinds are rare and left to the heap.
    static void* operator new(std::size_t size, std::align_val_t align) {
        return ::operator new(size, align);
    }
    static void operator delete(void* block, std::size_t, std::align_val_t align) noexcept {
        ::operator delete(block, align);
    }

  private:
    uint32_t slot_;
    uint32_t generation_;
};

namespace detail {
// Each slot's current generation. Made on first use and never freed, so handles resolve safely even
// from static destructors; read inline, since handles are resolved all through every frame.
struct SlotGenerations {
    uint32_t* data;
    size_t size;
};
constinit inline SlotGenerations slotGenerations{nullptr, 0};
inline bool IsAlive(uint32_t slot, uint32_t generation) {
    return slot < slotGenerations.size && slotGenerations.data[slot] == generation;
}
}  // namespace detail

// A reference that may outlive its target: `if (handle)` is false once the target is destroyed.
template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : ptr_(target) {
        if (target) {
            slot_ = target->slot();
            generation_ = target->generation();
        }
    }
    T* get() const { return ptr_ && detail::IsAlive(slot_, generation_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    void reset() { ptr_ = nullptr; }

  private:
    T* ptr_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace sh
