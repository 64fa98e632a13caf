#pragma once

#include <chrono>
#include <optional>

namespace vlm::display {

// Lets through requests no faster than a person could make them: one that comes within the
// interval of the request before it (let through or not) is the same request again, so a
// burst, however long, counts once.
class RequestLimiter {
public:
    using Clock = std::chrono::steady_clock;

    explicit RequestLimiter(std::chrono::milliseconds interval) : interval_(interval) {}

    // A request arrived now: whether it is a new one.
    bool admit(Clock::time_point now);

private:
    std::chrono::milliseconds interval_;
    std::optional<Clock::time_point> last_;
};

}  // namespace vlm::display
