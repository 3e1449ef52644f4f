#pragma once
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/ui/UILabel.h"

namespace sh {

// Whether two texts hold the same characters. The texts checked every frame are a few characters
// long, where a call to compare memory costs more than the comparison: a word at a time instead,
// the last word overlapping the one before it, so no byte past either text is read.
inline bool SameText(const std::string& a, const std::string& b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    const char* x = a.data();
    const char* y = b.data();
    auto same8 = [&](size_t at) {
        uint64_t u, v;
        std::memcpy(&u, x + at, 8);
        std::memcpy(&v, y + at, 8);
        return u == v;
    };
    if (n >= 8) {
        for (size_t i = 0; i + 8 < n; i += 8) {
            if (!same8(i)) return false;
        }
        return same8(n - 8);
    }
    if (n >= 4) {
        uint32_t u0, v0, u1, v1;
        std::memcpy(&u0, x, 4);
        std::memcpy(&v0, y, 4);
        std::memcpy(&u1, x + n - 4, 4);
        std::memcpy(&v1, y + n - 4, 4);
        return ((u0 ^ v0) | (u1 ^ v1)) == 0;
    }
    for (size_t i = 0; i < n; ++i) {
        if (x[i] != y[i]) return false;
    }
    return true;
}

// The copy kept out of line: the check that runs every frame then needs no registers saved.
[[gnu::noinline, gnu::cold]] inline void ReplaceLabelText(UILabel& label, const std::string& text) {
    label.text = text;
}

// Sets a label's text only when it shows something else.
inline void SetLabelText(UILabel& label, const std::string& text) {
    if (!SameText(label.text, text)) ReplaceLabelText(label, text);
}

}  // namespace sh
