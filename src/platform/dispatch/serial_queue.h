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
    // Stops the queue.
    ~SerialQueue() override;

    // Runs the tasks already queued, then ends the queue's thread and waits for it (unless
    // called from one of the queue's own tasks: the thread then ends after that task). Tasks
    // posted from then on are dropped unrun. Call from one thread at a time.
    void stop();

    void async(Task task) override;
    bool isIdle() const override;
    bool isCurrent() const;
    const std::string& name() const { return name_; }

    // Every serial queue whose thread is still working is idle (a queue stopped by one of
    // its own tasks counts until it has run what it held).
    static bool allIdle();

private:
    // What the queue's thread works on. The thread shares it, so the queue may go away while
    // one of its own tasks is running (a task can hold the last reference to the queue's owner).
    struct State {
        std::mutex mutex;
        std::condition_variable wakeup;
        std::deque<Task> tasks;
        bool running = false;
        bool stopping = false;
        bool idle();
    };

    struct Registry;
    static Registry& registry();

    explicit SerialQueue(std::string name);
    static void loop(const std::shared_ptr<State>& state);

    std::string name_;
    std::shared_ptr<State> state_;
    std::thread thread_;
};

}  // namespace vlm::dispatch
