#pragma once
// Timing and percentile helpers every benchmark prints its figures with.
#include <algorithm>
#include <chrono>
#include <vector>

namespace benchgame {

using Clock = std::chrono::steady_clock;

/// Microseconds between two clock readings.
inline double Us(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

/// Median, 99th percentile and worst of a sample.
struct Stats {
    double median = 0, p99 = 0, worst = 0, mean = 0;
    size_t count = 0;
};

/// Sorts a copy; nearest-rank percentiles.
inline Stats Summarise(std::vector<double> v) {
    Stats s;
    s.count = v.size();
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))]; };
    s.median = at(0.5);
    s.p99 = at(0.99);
    s.worst = v.back();
    double sum = 0;
    for (double x : v) sum += x;
    s.mean = sum / static_cast<double>(v.size());
    return s;
}

}  // namespace benchgame
