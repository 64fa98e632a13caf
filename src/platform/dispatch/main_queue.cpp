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
        turn.swap(tasks_);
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
            observers = turnObservers_;
        }
        for (auto& observer : observers) observer();
        std::unique_lock lock(mutex_);
        wakeup_.wait(lock, [&] { return !tasks_.empty() || stopRequested_ || woken_; });
        woken_ = false;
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
