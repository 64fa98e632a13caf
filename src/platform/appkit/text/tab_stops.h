#pragma once

#include <cmath>

namespace vlm::appkit {

// Default tab stops, every 28 points from a line's start, as the platform's default
// paragraph style places them. A tab advances to the next stop past where it begins.
inline constexpr double kDefaultTabInterval = 28;

// `x` and the answer in the same unit as `interval`. A tab that begins less than `slack`
// before a stop (where rounding left the previous tab) goes on to the stop after it.
inline double nextTabStop(double x, double interval, double slack = 1e-9) {
    double stop = (std::floor(x / interval) + 1) * interval;
    return stop - x < slack ? stop + interval : stop;
}

}  // namespace vlm::appkit
