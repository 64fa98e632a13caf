#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dispatch/task.h"

namespace vlm::dispatch {

// The main thread's run loop and its queue. Tasks run in the order posted, each on a later
// turn of the loop. The loop sleeps while there is nothing to do.
class MainQueue : public Queue {
public:
    static MainQueue& shared();

    void async(Task task) override;
    bool isIdle() const override;

    // Marks the calling thread as the main thread (the process entry, or a test).
    void adoptCurrentThread();
    bool isMainThread() const;

    // Runs the tasks queued at the moment of the call (one turn); answers how many ran.
    std::size_t runPending();

    // Runs until stop(); after every turn calls the turn observers, then sleeps until a task
    // arrives or wake() is called.
    void run();
    void stop();
    void wake();
    void addTurnObserver(Task observer);
    // How many turns run() has made: each one is a wake-up of the main thread.
    std::uint64_t turnCount() const { return turns_.load(std::memory_order_relaxed); }

private:
    MainQueue() = default;

    mutable std::mutex mutex_;
    std::condition_variable wakeup_;
    std::deque<Task> tasks_;
    bool running_ = false;  // a task is executing
    bool stopRequested_ = false;
    bool woken_ = false;
    std::thread::id mainThread_{};
    std::vector<Task> turnObservers_;
    std::atomic<std::uint64_t> turns_{0};
};

}  // namespace vlm::dispatch
