#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <xcb/xcb.h>

namespace vlm::display {

// An X event off the connection, freed when the last holder lets go.
using XEventPtr = std::shared_ptr<xcb_generic_event_t>;

// The thread that waits on the X connection: it sleeps in poll() on the connection's socket
// and a wake pipe, and hands every event that arrives to `deliver` (which posts it to the
// main queue). It never touches the model. An idle display never wakes it; a deadline (a
// clipboard request waiting for its answer) is the only timeout it ever sleeps with.
class EventReader {
public:
    struct Callbacks {
        std::function<void(XEventPtr)> deliver;
        // The connection broke (the X server went away); called once, on the reader thread.
        std::function<void()> connectionLost;
        // The deadline passed; called on the reader thread.
        std::function<void()> deadlinePassed;
    };

    EventReader() = default;
    ~EventReader();
    EventReader(const EventReader&) = delete;
    EventReader& operator=(const EventReader&) = delete;

    // False when the wake pipe cannot be made.
    bool start(xcb_connection_t* connection, Callbacks callbacks);
    // Stops the thread and joins it. Safe to call twice.
    void stop();
    // Makes the thread look at the connection again: another thread waited for a reply and
    // may have taken events off the socket into the connection's own queue.
    void nudge();
    // Wakes the thread at that time (once); nullopt cancels.
    void setDeadline(std::optional<std::chrono::steady_clock::time_point> deadline);

    // Times the thread woke up since it started.
    std::uint64_t wakeups() const { return wakeups_.load(std::memory_order_relaxed); }

private:
    void run();
    void poke();

    xcb_connection_t* connection_ = nullptr;
    Callbacks callbacks_;
    int pipe_[2] = {-1, -1};
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<std::uint64_t> wakeups_{0};
    std::mutex deadlineMutex_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
};

}  // namespace vlm::display
