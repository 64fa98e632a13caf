/*
 * Reads the system wall clock unless a test has pinned a time, which lives in two atomics shared
 * by all threads.
 */
#include "platform/foundation/clock.h"

#include <atomic>
#include <chrono>
#include <cmath>

namespace vlm::foundation {

namespace {
std::atomic<bool> fixed{false};
std::atomic<double> fixedSeconds{0};
}  // namespace

double Clock::now() {
    if (fixed.load()) return fixedSeconds.load();
    auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

void Clock::setFixedTimeForTesting(std::optional<double> seconds) {
    // The seconds are stored before the flag, so a reader that sees the flag set also sees the
    // pinned seconds.
    fixedSeconds = seconds.value_or(0);
    fixed = seconds.has_value();
}

std::int64_t currentTimeMillis() { return static_cast<std::int64_t>(std::trunc(Clock::now() * 1000)); }

}  // namespace vlm::foundation
