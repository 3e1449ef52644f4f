#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sh {

// Whole pixels, x0,y0 inclusive and x1,y1 exclusive, in the framebuffer's own coordinates.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    bool Intersects(const PixelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    PixelRect Intersection(const PixelRect& o) const;
    PixelRect Union(const PixelRect& o) const;
    bool operator==(const PixelRect& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};

// Order-sensitive 64-bit hash of what makes a draw's pixels.
class DrawHash {
  public:
    void Add(const void* data, size_t bytes);
    template <class T>
    void Add(const T& value) {
        Add(&value, sizeof value);
    }
    uint64_t value() const;

  private:
    uint64_t h_ = 0x243F6A8885A308D3ull;
    uint64_t length_ = 0;
};

// What changed on the screen between two frames, from the list of what each frame drew: one
// element per draw (or per quad of a batched draw), in drawing order, with a key that covers
// everything that decides its pixels and a conservative rectangle of the pixels it can touch.
// An element found in both frames with the same key and rectangle left its pixels as they were;
// the rest, where they were and where they are, must be drawn again.
class DamageTracker {
  public:
    struct Element {
        uint64_t key;
        PixelRect rect;
    };
    static constexpr size_t kMaxRects = 6;

    // The current frame's elements go here while it is drawn.
    std::vector<Element>& current() { return current_; }
    // Compares the current frame with the last one compared, keeps it for the next and writes the
    // rectangles to draw again into `out` (none: nothing changed). `full` (first frame, new size,
    // no kept pixels) makes it the whole screen.
    void Compare(const PixelRect& screen, bool full, std::vector<PixelRect>& out);
    // Starts again as if no frame had been seen.
    void Reset() { previous_.clear(); }
    // Share of the screen in the last comparison's rectangles, 0 to 1.
    double damagedFraction() const { return damagedFraction_; }

  private:
    struct Ref {
        uint64_t id;
        uint32_t index;
        bool operator<(const Ref& o) const { return id != o.id ? id < o.id : index < o.index; }
    };
    void Add(PixelRect r, const PixelRect& screen, std::vector<PixelRect>& out) const;
    static void Trim(std::vector<PixelRect>& rects);

    std::vector<Element> current_, previous_;
    std::vector<Ref> curRefs_, prevRefs_;
    std::vector<int32_t> matchOfCurrent_;
    std::vector<uint8_t> prevMatched_;
    double damagedFraction_ = 1.0;
};

}  // namespace sh
