/*
 * Runs the main thread's loop. Async appends tasks under one mutex, and runPending swaps out the
 * whole queue and runs it outside the lock. Run repeats that turn, calls the observers, then
 * sleeps on the condition variable until a task, stop, wake or the earliest timer. Due timers move
 * from the ordered map into the task queue.
 */
#include "platform/dispatch/main_queue.h"

#include "platform/dispatch/activity.h"

namespace vlm::dispatch {

// Never destroyed: threads that outlive the run loop (the automation reader, timers) may
// still post to it while the process exits.
MainQueue& MainQueue::shared() {
    static MainQueue* queue = new MainQueue;
    return *queue;
}

void MainQueue::async(Task task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wakeup_.notify_one();
    Activity::bump();
}

bool MainQueue::isIdle() const {
    std::lock_guard lock(mutex_);
    return tasks_.empty() && !running_;
}

void MainQueue::adoptCurrentThread() {
    std::lock_guard lock(mutex_);
    mainThread_ = std::this_thread::get_id();
}

bool MainQueue::isMainThread() const {
    std::lock_guard lock(mutex_);
    return mainThread_ == std::this_thread::get_id();
}

std::size_t MainQueue::runPending() {
    std::deque<Task> turn;
    {
        std::lock_guard lock(mutex_);
        if (!timers_.empty()) postDueTimers(std::chrono::steady_clock::now());
        // Only the tasks present now run this turn; any a task posts lands in the emptied tasks_
        // for a later turn.
        turn.swap(tasks_);
        // Keeps isIdle false while the taken tasks run, since tasks_ is already empty.
        running_ = !turn.empty();
    }
    std::size_t ran = 0;
    while (!turn.empty()) {
        Task task = std::move(turn.front());
        turn.pop_front();
        task();
        ++ran;
    }
    {
        std::lock_guard lock(mutex_);
        running_ = false;
    }
    if (ran) Activity::bump();
    return ran;
}

void MainQueue::run() {
    for (;;) {
        turns_.fetch_add(1, std::memory_order_relaxed);
        runPending();
        std::vector<Task> observers;
        {
            std::lock_guard lock(mutex_);
            if (stopRequested_) {
                stopRequested_ = false;
                return;
            }
            // Copied so observers run without the mutex and may post tasks or add observers
            // themselves.
            observers = turnObservers_;
        }
        for (auto& observer : observers) observer();
        std::unique_lock lock(mutex_);
        auto ready = [&] { return !tasks_.empty() || stopRequested_ || woken_; };
        while (!ready()) {
            if (timers_.empty()) {
                wakeup_.wait(lock);
                continue;
            }
            auto due = timers_.begin()->first.first;
            // The clock check also posts timers when a notification woke the loop at or past the
            // due time; otherwise the loop re-reads the earliest due time, which a new asyncAt may
            // have changed.
            if (wakeup_.wait_until(lock, due) == std::cv_status::timeout || std::chrono::steady_clock::now() >= due)
                postDueTimers(std::chrono::steady_clock::now());
        }
        // Clears wake() so the next turn sleeps again.
        woken_ = false;
    }
}

void MainQueue::postDueTimers(std::chrono::steady_clock::time_point now) {
    while (!timers_.empty() && timers_.begin()->first.first <= now) {
        tasks_.push_back(std::move(timers_.begin()->second));
        timers_.erase(timers_.begin());
    }
}

std::uint64_t MainQueue::asyncAt(std::chrono::steady_clock::time_point when, Task task) {
    std::uint64_t id;
    {
        std::lock_guard lock(mutex_);
        id = nextTimer_++;
        timers_.emplace(std::make_pair(when, id), std::move(task));
    }
    // The loop may be asleep with a later deadline, or none.
    wakeup_.notify_one();
    return id;
}

void MainQueue::cancelTimer(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    // A linear search, as the map is keyed by due time first; an id already posted or cancelled is
    // ignored.
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->first.second == id) {
            timers_.erase(it);
            return;
        }
    }
}

void MainQueue::stop() {
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
    }
    wakeup_.notify_one();
}

void MainQueue::wake() {
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    wakeup_.notify_one();
}

void MainQueue::addTurnObserver(Task observer) {
    std::lock_guard lock(mutex_);
    turnObservers_.push_back(std::move(observer));
}

}  // namespace vlm::dispatch
