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
Registry& registry() {
    static Registry r;
    return r;
}
}  // namespace

std::shared_ptr<SerialQueue> SerialQueue::create(std::string name) {
    return std::shared_ptr<SerialQueue>(new SerialQueue(std::move(name)));
}

SerialQueue::SerialQueue(std::string name) : name_(std::move(name)) {
    {
        std::lock_guard lock(registry().mutex);
        registry().queues.push_back(this);
    }
    thread_ = std::thread([this] { loop(); });
}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wakeup_.notify_one();
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach();
        else
            thread_.join();
    }
    std::lock_guard lock(registry().mutex);
    std::erase(registry().queues, this);
}

void SerialQueue::async(Task task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wakeup_.notify_one();
    Activity::bump();
}

bool SerialQueue::isIdle() const {
    std::lock_guard lock(mutex_);
    return tasks_.empty() && !running_;
}

bool SerialQueue::isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

bool SerialQueue::allIdle() {
    std::lock_guard lock(registry().mutex);
    return std::all_of(registry().queues.begin(), registry().queues.end(), [](SerialQueue* q) { return q->isIdle(); });
}

void SerialQueue::loop() {
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            wakeup_.wait(lock, [&] { return !tasks_.empty() || stopping_; });
            if (tasks_.empty()) return;  // stopping with nothing left
            task = std::move(tasks_.front());
            tasks_.pop_front();
            running_ = true;
        }
        task();
        bool idle;
        {
            std::lock_guard lock(mutex_);
            running_ = false;
            idle = tasks_.empty();
        }
        if (idle) {
            Activity::bump();
            // The main loop re-checks whatever waits for the host to fall idle.
            MainQueue::shared().wake();
        }
    }
}

}  // namespace vlm::dispatch
