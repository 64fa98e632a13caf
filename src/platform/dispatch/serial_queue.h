#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/dispatch/task.h"

namespace vlm::dispatch {

// How a serial queue's thread waits for work when it has none. The default waits on the
// queue alone; a queue whose thread also serves another event loop (an engine's timers and
// sources) sleeps in that loop instead, so both wake it.
class QueueSleeper {
public:
    virtual ~QueueSleeper() = default;
    // On the queue's thread, before its first task and after its last one.
    virtual void threadStarted() {}
    virtual void threadFinishing() {}
    // Sleeps until wake() or until the other loop had something to do; may return early.
    virtual void sleep() = 0;
    // From any thread: a sleep in progress returns, and so does the next one if none is.
    virtual void wake() = 0;
    // Work of the other loop that is about to run and counts as the queue's own (the queue
    // is not idle meanwhile); any thread. Whoever ends it bumps Activity and wakes the main
    // queue, as a queue falling idle does.
    virtual bool hasPendingWork() const { return false; }
};

// A queue with a thread of its own that runs its tasks one at a time, in order.
class SerialQueue : public Queue, public std::enable_shared_from_this<SerialQueue> {
public:
    static std::shared_ptr<SerialQueue> create(std::string name, std::shared_ptr<QueueSleeper> sleeper = nullptr);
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
        std::shared_ptr<QueueSleeper> sleeper;  // null: the condition variable
        bool idle();
    };

    struct Registry;
    static Registry& registry();

    SerialQueue(std::string name, std::shared_ptr<QueueSleeper> sleeper);
    static void loop(const std::shared_ptr<State>& state);

    std::string name_;
    std::shared_ptr<State> state_;
    std::thread thread_;
};

}  // namespace vlm::dispatch
