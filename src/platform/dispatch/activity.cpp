/*
 * Keeps one process-wide counter under a mutex. A waiter reads it with current(), then calls
 * waitForChange with that value, so a bump between the read and the wait is not missed. Bump
 * notifies after releasing the lock, so woken waiters can take the mutex at once.
 */
#include "platform/dispatch/activity.h"

#include <condition_variable>
#include <mutex>

namespace vlm::dispatch {

namespace {
struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::uint64_t counter = 0;
};
// Never destroyed, like the queues that bump it.
State& state() {
    static State* s = new State;
    return *s;
}
}  // namespace

std::uint64_t Activity::current() {
    std::lock_guard lock(state().mutex);
    return state().counter;
}

void Activity::bump() {
    {
        std::lock_guard lock(state().mutex);
        ++state().counter;
    }
    state().changed.notify_all();
}

void Activity::waitForChange(std::uint64_t seen, std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(state().mutex);
    state().changed.wait_until(lock, deadline, [&] { return state().counter != seen; });
}

}  // namespace vlm::dispatch
