#pragma once

#include <cstdint>
#include <optional>

namespace vlm::foundation {

// Wall-clock time as seconds since 1970-01-01 UTC. Tests may pin it.
class Clock {
public:
    static double now();
    static void setFixedTimeForTesting(std::optional<double> seconds);
};

// The current time in milliseconds since 1970, truncated toward zero.
std::int64_t currentTimeMillis();

}  // namespace vlm::foundation
