#pragma once

#include <cmath>

namespace vlm::appkit {

// Default tab stops, every 28 points from a line's start, as the platform's default
// paragraph style places them. A tab advances to the next stop past where it begins.
inline constexpr double kDefaultTabInterval = 28;

// `x` and the answer in the same unit as `interval`.
inline double nextTabStop(double x, double interval) {
    double stop = (std::floor(x / interval) + 1) * interval;
    // A tab that begins a hair before a stop (rounding) goes to that stop, not the next.
    return stop - x < interval * 1e-9 ? stop + interval : stop;
}

}  // namespace vlm::appkit
