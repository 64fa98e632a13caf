#include "platform/dispatch/serial_queue.h"

#include <algorithm>
#include <vector>

#include "platform/dispatch/activity.h"
#include "platform/dispatch/main_queue.h"

namespace vlm::dispatch {

namespace {
struct Registry {
    std::mutex mutex;
    std::vector<SerialQueue*> queues;
};
// Never destroyed: a queue may be stopped or destroyed while the process exits.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}
}  // namespace

std::shared_ptr<SerialQueue> SerialQueue::create(std::string name) {
    return std::shared_ptr<SerialQueue>(new SerialQueue(std::move(name)));
}

SerialQueue::SerialQueue(std::string name) : name_(std::move(name)), state_(std::make_shared<State>()) {
    {
        std::lock_guard lock(registry().mutex);
        registry().queues.push_back(this);
    }
    thread_ = std::thread([state = state_] { loop(state); });
}

SerialQueue::~SerialQueue() { stop(); }

void SerialQueue::stop() {
    {
        std::lock_guard lock(registry().mutex);
        std::erase(registry().queues, this);
    }
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wakeup.notify_one();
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
    Activity::bump();
}

bool SerialQueue::isIdle() const {
    std::lock_guard lock(state_->mutex);
    return state_->tasks.empty() && !state_->running;
}

bool SerialQueue::isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

bool SerialQueue::allIdle() {
    std::lock_guard lock(registry().mutex);
    return std::all_of(registry().queues.begin(), registry().queues.end(), [](SerialQueue* q) { return q->isIdle(); });
}

void SerialQueue::loop(const std::shared_ptr<State>& state) {
    for (;;) {
        Task task;
        {
            std::unique_lock lock(state->mutex);
            state->wakeup.wait(lock, [&] { return !state->tasks.empty() || state->stopping; });
            if (state->tasks.empty()) return;  // stopping with nothing left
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
