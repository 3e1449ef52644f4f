#include "platform/render/Damage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace sh {
namespace {

using Element = DamageTracker::Element;
const PixelRect kScreen{0, 0, 1280, 720};

std::string Show(const PixelRect& r) {
    return "[" + std::to_string(r.x0) + " " + std::to_string(r.y0) + " " + std::to_string(r.x1) + " " +
           std::to_string(r.y1) + "]";
}

// Whether every pixel of `r` lies in one of `rects`, by splitting it at their edges.
bool Covered(const PixelRect& r, const std::vector<PixelRect>& rects) {
    std::vector<int> xs{r.x0, r.x1}, ys{r.y0, r.y1};
    for (const PixelRect& d : rects) {
        for (int x : {d.x0, d.x1}) {
            if (x > r.x0 && x < r.x1) xs.push_back(x);
        }
        for (int y : {d.y0, d.y1}) {
            if (y > r.y0 && y < r.y1) ys.push_back(y);
        }
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        for (size_t j = 0; j + 1 < ys.size(); ++j) {
            const PixelRect cell{xs[i], ys[j], xs[i + 1], ys[j + 1]};
            if (cell.empty()) continue;
            const bool in = std::any_of(rects.begin(), rects.end(), [&](const PixelRect& d) {
                return d.x0 <= cell.x0 && d.y0 <= cell.y0 && d.x1 >= cell.x1 && d.y1 >= cell.y1;
            });
            if (!in) return false;
        }
    }
    return true;
}

std::vector<PixelRect> Damage(const std::vector<Element>& before, const std::vector<Element>& after,
                              bool full = false) {
    DamageTracker t;
    t.current() = before;
    std::vector<PixelRect> out;
    t.Compare(kScreen, true, out);
    t.current() = after;
    t.Compare(kScreen, full, out);
    return out;
}

// A background over everything and a few small things on it.
const Element kSky{1, kScreen};
const Element kBall{2, {100, 100, 140, 140}}, kBallMoved{2, {300, 100, 340, 140}};
const Element kLabel{3, {1000, 20, 1200, 60}}, kLabelNewText{4, {1000, 20, 1200, 60}};
const Element kGlove{5, {600, 400, 700, 500}};

TEST(DamageTrackerTest, WhatChangedIsDrawnAgainWhereItWasAndWhereItIs) {
    struct Case {
        const char* name;
        std::vector<Element> before, after;
        std::vector<PixelRect> mustCover;  // pixels that must be drawn again
        long long maxArea;                 // and not much more
    };
    const Case cases[] = {
        {"nothing changed", {kSky, kBall, kLabel}, {kSky, kBall, kLabel}, {}, 0},
        {"moved: old and new place",
         {kSky, kBall, kLabel},
         {kSky, kBallMoved, kLabel},
         {kBall.rect, kBallMoved.rect},
         2 * 40 * 40 + 16384},
        {"same place, new key", {kSky, kBall, kLabel}, {kSky, kBall, kLabelNewText}, {kLabel.rect}, 200 * 40},
        {"gone", {kSky, kBall, kGlove, kLabel}, {kSky, kBall, kLabel}, {kGlove.rect}, 100 * 100},
        {"came", {kSky, kBall, kLabel}, {kSky, kBall, kGlove, kLabel}, {kGlove.rect}, 100 * 100},
        // Two copies of one draw, one of them gone: only its pixels.
        {"one of two copies gone",
         {kSky, kGlove, kGlove, kLabel},
         {kSky, kGlove, kLabel},
         {kGlove.rect},
         100 * 100},
        // Kept draws in another order change which one is on top: everything.
        {"kept draws swapped", {kSky, kBall, kGlove}, {kSky, kGlove, kBall}, {kScreen}, kScreen.area()},
        {"the background changed", {kSky, kBall}, {{9, kScreen}, kBall}, {kScreen}, kScreen.area()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<PixelRect> out = Damage(c.before, c.after);
        long long area = 0;
        std::string shown;
        for (const PixelRect& r : out) {
            area += r.area();
            shown += Show(r);
            EXPECT_TRUE(kScreen.Intersection(r) == r) << Show(r);
        }
        for (const PixelRect& r : c.mustCover) EXPECT_TRUE(Covered(r, out)) << Show(r) << " in " << shown;
        EXPECT_LE(area, c.maxArea) << shown;
    }
}

TEST(DamageTrackerTest, FirstFramesAndForcedOnesAreWhole) {
    DamageTracker t;
    std::vector<PixelRect> out;
    t.current() = {kSky, kBall};
    t.Compare(kScreen, false, out);  // nothing seen before: no pixels kept to trust
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(out[0] == kScreen);
    EXPECT_DOUBLE_EQ(t.damagedFraction(), 1.0);

    EXPECT_EQ(Damage({kSky, kBall}, {kSky, kBall}, true), std::vector<PixelRect>{kScreen});
    t.Reset();
    t.current() = {kSky, kBall};
    t.Compare(kScreen, false, out);
    EXPECT_EQ(out, std::vector<PixelRect>{kScreen});

    t.current() = {kSky, kBall};
    t.Compare(kScreen, false, out);
    EXPECT_TRUE(out.empty());
    EXPECT_DOUBLE_EQ(t.damagedFraction(), 0.0);
}

TEST(DamageTrackerTest, RectanglesStayFewAndClose) {
    // Many small changes scattered over the screen: at most a few passes, all of them covered.
    std::vector<Element> before{kSky}, after{kSky};
    std::vector<PixelRect> changed;
    for (int i = 0; i < 40; ++i) {
        const PixelRect r{(i * 331) % 1200, (i * 197) % 680, (i * 331) % 1200 + 30, (i * 197) % 680 + 30};
        before.push_back({100u + static_cast<uint64_t>(i), r});
        after.push_back({200u + static_cast<uint64_t>(i), r});
        changed.push_back(r);
    }
    std::vector<PixelRect> out = Damage(before, after);
    EXPECT_LE(out.size(), DamageTracker::kMaxRects);
    for (const PixelRect& r : changed) EXPECT_TRUE(Covered(r, out)) << Show(r);

    // Neighbours become one; a band across the screen and a block beside it stay two.
    out = Damage({kSky, {7, {0, 0, 50, 50}}, {8, {60, 0, 110, 50}}}, {kSky});
    EXPECT_EQ(out, (std::vector<PixelRect>{PixelRect{0, 0, 110, 50}}));
    const PixelRect band{0, 300, 1280, 450}, side{0, 200, 128, 600};
    out = Damage({kSky, {7, band}, {8, side}}, {kSky});
    EXPECT_EQ(out.size(), 2u);
    EXPECT_TRUE(Covered(band, out) && Covered(side, out));

    // A block at the end of a band keeps only what sticks out of it, a sliver included in the band.
    const PixelRect row{0, 356, 1280, 513}, stand{0, 355, 128, 601};
    out = Damage({kSky, {7, row}, {8, stand}}, {kSky});
    long long area = 0;
    for (const PixelRect& r : out) area += r.area();
    EXPECT_TRUE(Covered(row, out) && Covered(stand, out));
    EXPECT_LE(area, (PixelRect{0, 355, 1280, 513}.area() + PixelRect{0, 513, 128, 601}.area()));

    // Most of the screen: one pass over it.
    out = Damage({kSky, {7, {0, 0, 1280, 500}}}, {kSky});
    EXPECT_EQ(out, std::vector<PixelRect>{kScreen});
    // Off the screen: nothing.
    out = Damage({kSky, {7, {-100, -100, -10, -10}}}, {kSky});
    EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace sh
