/*
 * Checks the sound bank's clips by their samples: length, loudness, quiet ends and how much any
 * two resemble each other. The helpers reduce samples to single numbers, a loudness for one clip
 * and a likeness for a pair, which the tests hold against fixed limits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "scenes/Sounds.h"

namespace sh {
namespace {

// Root mean square: {0.3, -0.4} gives sqrt(0.25 / 2), about 0.35. An empty clip divides by 1 and
// gives 0.
double Rms(const std::vector<float>& s) {
    double sum = 0.0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(std::max<size_t>(s.size(), 1)));
}

// Normalized correlation over the common start of two clips, at a few small lags.
double Similarity(const AudioClip& a, const AudioClip& b) {
    const auto& x = a.samples();
    const auto& y = b.samples();
    size_t n = std::min(x.size(), y.size());
    double best = 0.0;
    for (size_t lag : {0u, 5u, 20u, 100u}) {
        double xy = 0, xx = 0, yy = 0;
        // Starting at lag keeps the unsigned i - lag from wrapping below zero.
        for (size_t i = lag; i < n; ++i) {
            xy += static_cast<double>(x[i]) * y[i - lag];
            xx += static_cast<double>(x[i]) * x[i];
            yy += static_cast<double>(y[i - lag]) * y[i - lag];
        }
        // Silence on either side would divide by zero, so that lag is skipped. The absolute value
        // makes an inverted copy count as alike.
        if (xx > 0 && yy > 0) best = std::max(best, std::fabs(xy) / std::sqrt(xx * yy));
    }
    return best;
}

TEST(SoundBankTest, EveryClipIsShortAudibleAndInRange) {
    const auto clips = SoundBank::All();
    ASSERT_EQ(clips.size(), 16u);
    for (const AudioClipRef& clip : clips) {
        ASSERT_TRUE(clip);
        SCOPED_TRACE(clip->name());
        // The logo clip alone has a longer range of its own.
        const bool logo = clip == SoundBank::Logo();
        EXPECT_GE(clip->length(), logo ? 2.3f : 0.1f);
        EXPECT_LE(clip->length(), logo ? 2.7f : 1.5f);
        float peak = 0.0f;
        for (float v : clip->samples()) {
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(peak, 0.3f);
        EXPECT_GT(Rms(clip->samples()), 0.03);
        // Starts and ends near silence, so playing or cutting it does not click.
        EXPECT_LT(std::fabs(clip->samples().front()), 0.05f);
        EXPECT_LT(std::fabs(clip->samples().back()), 0.05f);
    }
}

TEST(SoundBankTest, ClipsAreDistinctAndMadeOnce) {
    const auto clips = SoundBank::All();
    for (size_t i = 0; i < clips.size(); ++i) {
        for (size_t j = i + 1; j < clips.size(); ++j) {
            EXPECT_LT(Similarity(*clips[i], *clips[j]), 0.8)
                << clips[i]->name() << " vs " << clips[j]->name();
            EXPECT_NE(clips[i]->name(), clips[j]->name());
        }
    }
    EXPECT_EQ(SoundBank::Whistle(), SoundBank::Whistle());  // cached, not rebuilt per call
}

}  // namespace
}  // namespace sh
