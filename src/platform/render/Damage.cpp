#include "platform/render/Damage.h"

#include <algorithm>
#include <cstring>

namespace sh {
namespace {

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull, kPrime2 = 0xC2B2AE3D27D4EB4Full;

uint64_t Rotl(uint64_t v, int s) {
    return (v << s) | (v >> (64 - s));
}
uint64_t Mix(uint64_t h, uint64_t word) {
    h ^= Rotl(word * kPrime2, 31) * kPrime1;
    return Rotl(h, 27) * kPrime1 + 0x85EBCA77C2B2AE63ull;
}

// Two rectangles are drawn as one when the pixels their union adds cost less than another pass
// over the draws under them (every pass redraws the pitch, the stadium...) or than drawing their
// overlap twice. A band across the screen and a block at its end stay apart.
bool WorthMerging(const PixelRect& a, const PixelRect& b) {
    const long long overlap = a.Intersection(b).area();
    const long long waste = a.Union(b).area() - (a.area() + b.area() - overlap);
    return waste <= 16384 || waste <= overlap;
}

}  // namespace

PixelRect PixelRect::Intersection(const PixelRect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

PixelRect PixelRect::Union(const PixelRect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

void DrawHash::Add(const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    length_ += bytes;
    for (; bytes >= 8; bytes -= 8, p += 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h_ = Mix(h_, w);
    }
    if (bytes > 0) {
        uint64_t w = 0;
        std::memcpy(&w, p, bytes);
        h_ = Mix(h_, w ^ (static_cast<uint64_t>(bytes) << 56));
    }
}

uint64_t DrawHash::value() const {
    uint64_t h = Mix(h_, length_);
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    return h;
}

void DamageTracker::Add(PixelRect r, const PixelRect& screen, std::vector<PixelRect>& out) const {
    r = r.Intersection(screen);
    if (r.empty()) return;
    for (size_t i = 0; i < out.size();) {
        if (WorthMerging(out[i], r)) {
            r = r.Union(out[i]);
            out[i] = out.back();
            out.pop_back();
            i = 0;  // the grown one may now reach others
        } else {
            ++i;
        }
    }
    out.push_back(r);
    while (out.size() > kMaxRects) {
        // Too many passes: join the two whose union wastes least.
        size_t bi = 0, bj = 1;
        long long best = -1;
        for (size_t i = 0; i < out.size(); ++i) {
            for (size_t j = i + 1; j < out.size(); ++j) {
                const long long waste = out[i].Union(out[j]).area() - out[i].area() - out[j].area();
                if (best < 0 || waste < best) {
                    best = waste;
                    bi = i;
                    bj = j;
                }
            }
        }
        const PixelRect joined = out[bi].Union(out[bj]);
        out[bj] = out.back();
        out.pop_back();
        out[bi] = out.back();
        out.pop_back();
        Add(joined, screen, out);
    }
}

// Where one rectangle runs right across another (a band over the stands and a block at its end),
// the block keeps only what sticks out, so the overlap is not drawn twice. A sliver sticking out
// on the far side goes to the band instead.
void DamageTracker::Trim(std::vector<PixelRect>& rects) {
    constexpr int kSliver = 4;
    for (int round = 0; round < 4; ++round) {
        bool changed = false;
        for (size_t i = 0; i < rects.size(); ++i) {
            for (size_t j = 0; j < rects.size(); ++j) {
                PixelRect& a = rects[i];
                PixelRect& b = rects[j];
                if (i == j || !a.Intersects(b)) continue;
                // lo, hi: a's edges along the axis b leaves open; across: whether b spans a the other way.
                for (int axis = 0; axis < 2; ++axis) {
                    int& alo = axis == 0 ? a.y0 : a.x0;
                    int& ahi = axis == 0 ? a.y1 : a.x1;
                    int& blo = axis == 0 ? b.y0 : b.x0;
                    int& bhi = axis == 0 ? b.y1 : b.x1;
                    const bool across =
                        axis == 0 ? b.x0 <= a.x0 && b.x1 >= a.x1 : b.y0 <= a.y0 && b.y1 >= a.y1;
                    if (!across || !a.Intersects(b)) continue;
                    const int below = std::max(0, blo - alo), above = std::max(0, ahi - bhi);
                    if (below > 0 && above > 0) {
                        if (below <= kSliver && below <= above) {
                            blo = alo;
                        } else if (above <= kSliver) {
                            bhi = ahi;
                        } else {
                            continue;  // it sticks out on both sides: leave it whole
                        }
                    }
                    if (blo <= alo && bhi >= ahi) {
                        ahi = alo;  // wholly inside now
                    } else if (blo > alo) {
                        ahi = blo;
                    } else {
                        alo = bhi;
                    }
                    changed = true;
                }
            }
        }
        rects.erase(std::remove_if(rects.begin(), rects.end(), [](const PixelRect& r) { return r.empty(); }),
                    rects.end());
        if (!changed) break;
    }
}

void DamageTracker::Compare(const PixelRect& screen, bool full, std::vector<PixelRect>& out) {
    out.clear();
    const size_t nc = current_.size(), np = previous_.size();
    if (!full) {
        auto refs = [](const std::vector<Element>& elements, std::vector<Ref>& into) {
            into.clear();
            for (size_t i = 0; i < elements.size(); ++i) {
                DrawHash h;
                h.Add(elements[i].key);
                h.Add(elements[i].rect);
                into.push_back({h.value(), static_cast<uint32_t>(i)});
            }
            std::sort(into.begin(), into.end());
        };
        refs(current_, curRefs_);
        refs(previous_, prevRefs_);
        matchOfCurrent_.assign(nc, -1);
        prevMatched_.assign(np, 0);
        // Equal ids pair off in drawing order: the k-th copy of a draw with the k-th copy.
        for (size_t i = 0, j = 0; i < nc && j < np;) {
            if (curRefs_[i].id < prevRefs_[j].id) {
                ++i;
            } else if (prevRefs_[j].id < curRefs_[i].id) {
                ++j;
            } else {
                matchOfCurrent_[curRefs_[i].index] = static_cast<int32_t>(prevRefs_[j].index);
                prevMatched_[prevRefs_[j].index] = 1;
                ++i;
                ++j;
            }
        }
        // Kept draws that swapped places change what lies on top wherever they overlap.
        int32_t last = -1;
        for (size_t i = 0; i < nc && !full; ++i) {
            const int32_t m = matchOfCurrent_[i];
            if (m < 0) continue;
            if (m < last) full = true;
            last = m;
        }
    }
    if (!full) {
        for (size_t i = 0; i < nc; ++i) {
            if (matchOfCurrent_[i] < 0) Add(current_[i].rect, screen, out);
        }
        for (size_t j = 0; j < np; ++j) {
            if (!prevMatched_[j]) Add(previous_[j].rect, screen, out);
        }
        Trim(out);
        long long total = 0;
        for (const PixelRect& r : out) total += r.area();
        // Most of the screen: one pass over everything costs less than several.
        if (total * 10 >= screen.area() * 6) full = true;
    }
    if (full) {
        out.clear();
        if (!screen.empty()) out.push_back(screen);
    }
    long long total = 0;
    for (const PixelRect& r : out) total += r.area();
    damagedFraction_ = screen.area() > 0
                           ? std::min(1.0, static_cast<double>(total) / static_cast<double>(screen.area()))
                           : 0.0;
    previous_.swap(current_);
    current_.clear();
}

}  // namespace sh
