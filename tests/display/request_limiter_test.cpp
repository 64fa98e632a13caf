// Requests any X client may send are let through no faster than a person could ask.
#include <gtest/gtest.h>

#include "platform/display/request_limiter.h"

using vlm::display::RequestLimiter;

TEST(RequestLimiter, ABurstCountsOnceHoweverLongItLasts) {
    RequestLimiter limiter{std::chrono::milliseconds(250)};
    const RequestLimiter::Clock::time_point start{};
    struct Arrival {
        int ms;
        bool admitted;
    } arrivals[] = {
        {1000, true},
        {1100, false},  // 100 ms after the last
        {1300, false},  // 200 ms after the last, though 300 after the one let through
        {1549, false},
        {1800, true},   // 251 ms of quiet
        {2050, true},   // exactly the interval
        {2050, false},
    };
    for (const auto& a : arrivals)
        EXPECT_EQ(limiter.admit(start + std::chrono::milliseconds(a.ms)), a.admitted) << a.ms << " ms";
}
