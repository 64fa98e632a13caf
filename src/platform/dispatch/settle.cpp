/*
 * Decides when the whole program has gone quiet: the main queue, every serial queue and a counter
 * of outside work must all be idle at once. settle runs main-queue turns until that holds with no
 * Activity bump between two reads, sleeping on Activity changes while the main queue has nothing
 * to run.
 */
#include "platform/dispatch/settle.h"

#include <atomic>
#include <cstdint>

#include "platform/dispatch/activity.h"
#include "platform/dispatch/main_queue.h"
#include "platform/dispatch/serial_queue.h"

namespace vlm::dispatch {

namespace {
std::atomic<std::int64_t> outsideWork{0};
}  // namespace

bool everythingIdle() {
    return MainQueue::shared().isIdle() && SerialQueue::allIdle() && outsideWork.load(std::memory_order_acquire) == 0;
}

void beginOutsideWork() {
    outsideWork.fetch_add(1, std::memory_order_acq_rel);
    Activity::bump();
}

void endOutsideWork() {
    // fetch_sub answers the old count, so only the end that takes it from 1 to 0 goes on to bump
    // and wake.
    if (outsideWork.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    Activity::bump();
    // The main loop re-checks whatever waits for the host to fall idle.
    MainQueue::shared().wake();
}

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
        // Only an idle main queue sleeps here; otherwise the loop goes straight back to run its
        // turns.
        if (MainQueue::shared().isIdle()) Activity::waitForChange(seen, deadline);
    }
}

}  // namespace vlm::dispatch
