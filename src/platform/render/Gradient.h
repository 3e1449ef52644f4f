#pragma once
#include <array>
#include <cstddef>
#include <initializer_list>

#include "platform/engine/Math.h"

namespace sh {

// Colour keys over 0..1, blended linearly; before the first key and after the last the end keys hold.
// The keys live inside the gradient (up to kMaxKeys, as many as a trail's look needs), so copying
// one onto a new trail costs no heap.
struct Gradient {
    struct Key {
        float time;
        Color color;
    };
    static constexpr size_t kMaxKeys = 8;

    Gradient() : Gradient(Color(1.0f), Color(1.0f)) {}
    Gradient(const Color& start, const Color& end) : keys_{{{0.0f, start}, {1.0f, end}}}, count_(2) {}
    // Keys past kMaxKeys are dropped, keeping the last one so the far end still holds its colour.
    explicit Gradient(std::initializer_list<Key> k) {
        for (const Key& key : k) {
            if (count_ == kMaxKeys) count_ = kMaxKeys - 1;
            keys_[count_++] = key;
        }
    }

    size_t keyCount() const { return count_; }
    const Key& key(size_t i) const { return keys_[i]; }

    Color Evaluate(float t) const {
        if (count_ == 0) return Color(1.0f);
        if (t <= keys_[0].time) return keys_[0].color;
        for (size_t i = 1; i < count_; ++i) {
            if (t <= keys_[i].time) {
                float span = keys_[i].time - keys_[i - 1].time;
                float f = span > 0.0f ? (t - keys_[i - 1].time) / span : 1.0f;
                return glm::mix(keys_[i - 1].color, keys_[i].color, f);
            }
        }
        return keys_[count_ - 1].color;
    }

  private:
    std::array<Key, kMaxKeys> keys_{};
    size_t count_ = 0;
};

}  // namespace sh
