#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/dispatch/task.h"

namespace vlm::dispatch {

// A queue with a thread of its own that runs its tasks one at a time, in order.
class SerialQueue : public Queue, public std::enable_shared_from_this<SerialQueue> {
public:
    static std::shared_ptr<SerialQueue> create(std::string name);
    ~SerialQueue() override;

    void async(Task task) override;
    bool isIdle() const override;
    bool isCurrent() const;
    const std::string& name() const { return name_; }

    // Every live serial queue is idle.
    static bool allIdle();

private:
    explicit SerialQueue(std::string name);
    void loop();

    std::string name_;
    mutable std::mutex mutex_;
    std::condition_variable wakeup_;
    std::deque<Task> tasks_;
    bool running_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace vlm::dispatch
