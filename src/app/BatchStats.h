#pragma once
// Figures of a batch of simulated rounds: mean, median and the 10th and 90th percentiles.
#include <algorithm>
#include <cmath>
#include <vector>

namespace sh {

struct FigureSummary {
    double mean = 0.0, median = 0.0, p10 = 0.0, p90 = 0.0;
};

// Percentile p (0..1) of sorted values, interpolated linearly between the two nearest ranks.
inline double Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0.0;
    const double rank = p * static_cast<double>(sorted.size() - 1);
    const size_t lo = static_cast<size_t>(std::floor(rank));
    const size_t hi = std::min(lo + 1, sorted.size() - 1);
    return sorted[lo] + (sorted[hi] - sorted[lo]) * (rank - static_cast<double>(lo));
}

inline FigureSummary Summarize(std::vector<double> values) {
    FigureSummary s;
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    double sum = 0.0;
    for (double v : values) sum += v;
    s.mean = sum / static_cast<double>(values.size());
    s.median = Percentile(values, 0.5);
    s.p10 = Percentile(values, 0.1);
    s.p90 = Percentile(values, 0.9);
    return s;
}

}  // namespace sh
