#include "platform/dispatch/serial_queue.h"

#include <algorithm>
#include <vector>

#include "platform/dispatch/activity.h"
#include "platform/dispatch/main_queue.h"

namespace vlm::dispatch {

// The states of the queues whose threads are still working.
struct SerialQueue::Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<State>> states;
};

// Never destroyed: a queue may be stopped or destroyed while the process exits.
SerialQueue::Registry& SerialQueue::registry() {
    static auto* r = new Registry;
    return *r;
}

bool SerialQueue::State::idle() {
    {
        std::lock_guard lock(mutex);
        if (!tasks.empty() || running) return false;
    }
    return !(sleeper && sleeper->hasPendingWork());
}

std::shared_ptr<SerialQueue> SerialQueue::create(std::string name, std::shared_ptr<QueueSleeper> sleeper) {
    return std::shared_ptr<SerialQueue>(new SerialQueue(std::move(name), std::move(sleeper)));
}

SerialQueue::SerialQueue(std::string name, std::shared_ptr<QueueSleeper> sleeper)
    : name_(std::move(name)), state_(std::make_shared<State>()) {
    state_->sleeper = std::move(sleeper);
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        r.states.push_back(state_);
    }
    thread_ = std::thread([state = state_] { loop(state); });
}

SerialQueue::~SerialQueue() { stop(); }

void SerialQueue::stop() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wakeup.notify_one();
    if (state_->sleeper) state_->sleeper->wake();
    if (!thread_.joinable()) return;
    // Stopped by one of its own tasks: the thread finishes on its own, with its state.
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();
    else
        thread_.join();
}

void SerialQueue::async(Task task) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->stopping) return;
        state_->tasks.push_back(std::move(task));
    }
    state_->wakeup.notify_one();
    if (state_->sleeper) state_->sleeper->wake();
    Activity::bump();
}

bool SerialQueue::isIdle() const { return state_->idle(); }

bool SerialQueue::isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

bool SerialQueue::allIdle() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return std::all_of(r.states.begin(), r.states.end(), [](const auto& state) { return state->idle(); });
}

void SerialQueue::loop(const std::shared_ptr<State>& state) {
    const auto& sleeper = state->sleeper;
    if (sleeper) sleeper->threadStarted();
    for (;;) {
        Task task;
        {
            std::unique_lock lock(state->mutex);
            if (sleeper) {
                if (state->tasks.empty() && !state->stopping) {
                    // A task posted from here on wakes the sleep (or makes it return at once).
                    lock.unlock();
                    sleeper->sleep();
                    continue;
                }
            } else {
                state->wakeup.wait(lock, [&] { return !state->tasks.empty() || state->stopping; });
            }
            if (state->tasks.empty()) {  // stopping with nothing left
                lock.unlock();
                if (sleeper) sleeper->threadFinishing();
                auto& r = registry();
                std::lock_guard registered(r.mutex);
                std::erase(r.states, state);
                return;
            }
            task = std::move(state->tasks.front());
            state->tasks.pop_front();
            state->running = true;
        }
        task();
        task = nullptr;  // what the task held goes now, still counted as running
        bool idle;
        {
            std::lock_guard lock(state->mutex);
            state->running = false;
            idle = state->tasks.empty();
        }
        if (idle) {
            Activity::bump();
            // The main loop re-checks whatever waits for the host to fall idle.
            MainQueue::shared().wake();
        }
    }
}

}  // namespace vlm::dispatch
