/*
 * Keeps only the last arrival time, and every call updates it, admitted or not.
 */
#include "platform/display/request_limiter.h"

namespace vlm::display {

bool RequestLimiter::admit(Clock::time_point now) {
    bool fresh = !last_ || now - *last_ >= interval_;
    last_ = now;
    return fresh;
}

}  // namespace vlm::display
