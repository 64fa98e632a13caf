#include "platform/dispatch/settle.h"

#include "platform/dispatch/activity.h"
#include "platform/dispatch/main_queue.h"
#include "platform/dispatch/serial_queue.h"

namespace vlm::dispatch {

bool everythingIdle() { return MainQueue::shared().isIdle() && SerialQueue::allIdle(); }

bool settle(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        MainQueue::shared().runPending();
        auto seen = Activity::current();
        if (everythingIdle()) {
            // Idle everywhere, and nothing moved while we looked.
            if (Activity::current() == seen) return true;
            continue;
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
        if (MainQueue::shared().isIdle()) Activity::waitForChange(seen, deadline);
    }
}

}  // namespace vlm::dispatch
