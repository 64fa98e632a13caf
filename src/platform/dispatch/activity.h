#pragma once

#include <chrono>
#include <cstdint>

namespace vlm::dispatch {

// A process-wide counter bumped whenever a queue receives a task or falls idle, so that a
// waiter can sleep until something moves instead of polling.
class Activity {
public:
    static std::uint64_t current();
    static void bump();
    // Waits until the counter differs from `seen` or the deadline passes.
    static void waitForChange(std::uint64_t seen, std::chrono::steady_clock::time_point deadline);
};

}  // namespace vlm::dispatch
