#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "platform/dispatch/serial_queue.h"

typedef struct _GMainContext GMainContext;

namespace vlm::javascript {

// Lets the JavaScript queue's thread sleep in a GLib main context of its own, made the
// thread's default before anything else runs there: the engine's own sources (the collector's
// timers, asynchronous WebAssembly) and the host's timers are attached to it, and they wake
// the thread as a new task does.
class GlibSleeper : public dispatch::QueueSleeper {
public:
    GlibSleeper();
    ~GlibSleeper() override;
    GlibSleeper(const GlibSleeper&) = delete;
    GlibSleeper& operator=(const GlibSleeper&) = delete;

    void threadStarted() override;
    void threadFinishing() override;
    void sleep() override;
    void wake() override;
    bool hasPendingWork() const override { return pendingWork_ && pendingWork_(); }

    // Called on the thread before the context stops being its default.
    void setFinishing(std::function<void()> finishing) { finishing_ = std::move(finishing); }
    // Work the queue counts as its own while it waits (timers about to fire); any thread.
    void setPendingWork(std::function<bool()> pendingWork) { pendingWork_ = std::move(pendingWork); }

    GMainContext* context() const { return context_; }
    // How many times the thread woke from a sleep.
    std::uint64_t wakeUps() const { return wakeUps_.load(std::memory_order_relaxed); }

private:
    GMainContext* context_;
    std::function<void()> finishing_;
    std::function<bool()> pendingWork_;
    std::atomic<std::uint64_t> wakeUps_{0};
};

}  // namespace vlm::javascript
