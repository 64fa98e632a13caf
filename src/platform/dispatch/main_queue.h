#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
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
    // Posts `task` when `when` comes (it runs on the turn after); the loop sleeps until then
    // without a thread of its own. A waiting timer does not make the queue busy. Answers an
    // id for cancelTimer.
    std::uint64_t asyncAt(std::chrono::steady_clock::time_point when, Task task);
    // Drops a timer that has not fired yet; nothing happens for one that has.
    void cancelTimer(std::uint64_t id);
    // How many turns run() has made: each one is a wake-up of the main thread.
    std::uint64_t turnCount() const { return turns_.load(std::memory_order_relaxed); }

private:
    MainQueue() = default;
    // Moves the timers that are due into the queue; called with the mutex held.
    void postDueTimers(std::chrono::steady_clock::time_point now);

    mutable std::mutex mutex_;
    std::condition_variable wakeup_;
    std::deque<Task> tasks_;
    bool running_ = false;  // a task is executing
    bool stopRequested_ = false;
    bool woken_ = false;
    std::thread::id mainThread_{};
    std::vector<Task> turnObservers_;
    // Waiting timers by (due time, id), earliest first.
    std::map<std::pair<std::chrono::steady_clock::time_point, std::uint64_t>, Task> timers_;
    std::uint64_t nextTimer_ = 1;
    std::atomic<std::uint64_t> turns_{0};
};

}  // namespace vlm::dispatch
