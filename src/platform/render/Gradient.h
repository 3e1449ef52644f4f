#pragma once
#include <vector>

#include "platform/engine/Math.h"

namespace sh {

// Colour keys over 0..1, blended linearly; before the first key and after the last the end keys hold.
struct Gradient {
    struct Key {
        float time;
        Color color;
    };
    std::vector<Key> keys{{0.0f, Color(1.0f)}, {1.0f, Color(1.0f)}};

    Gradient() = default;
    Gradient(const Color& start, const Color& end) : keys{{0.0f, start}, {1.0f, end}} {}
    explicit Gradient(std::vector<Key> k) : keys(std::move(k)) {}

    Color Evaluate(float t) const {
        if (keys.empty()) return Color(1.0f);
        if (t <= keys.front().time) return keys.front().color;
        for (size_t i = 1; i < keys.size(); ++i) {
            if (t <= keys[i].time) {
                float span = keys[i].time - keys[i - 1].time;
                float f = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
                return glm::mix(keys[i - 1].color, keys[i].color, f);
            }
        }
        return keys.back().color;
    }
};

}  // namespace sh
