#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include <xcb/xcb.h>

namespace vlm::display {

// An X event off the connection, freed when the last holder lets go.
using XEventPtr = std::shared_ptr<xcb_generic_event_t>;

// The thread that waits on the X connection for events and hands each one to `deliver`
// (which posts it to the main queue). It sleeps inside the connection's own wait for an
// event, so it wakes only when an event is there: while the main thread waits for a reply
// and reads the socket itself, the connection hands the events it read over to this thread
// instead of leaving it to spin. It never touches the model. An idle display never wakes it.
class EventReader {
public:
    struct Callbacks {
        std::function<void(XEventPtr)> deliver;
        // The connection broke (the X server went away); called once, on the reader thread.
        std::function<void()> connectionLost;
        // The deadline passed; called on the main thread.
        std::function<void()> deadlinePassed;
    };

    EventReader() = default;
    ~EventReader();
    EventReader(const EventReader&) = delete;
    EventReader& operator=(const EventReader&) = delete;

    // Makes the window that carries the reader's own messages and starts the thread.
    bool start(xcb_connection_t* connection, Callbacks callbacks);
    // Stops the thread and joins it. Safe to call twice.
    void stop();
    // Calls deadlinePassed at that time (once), from a timer of the main queue; nullopt cancels.
    void setDeadline(std::optional<std::chrono::steady_clock::time_point> deadline);

    // Times the thread woke up with events since it started.
    std::uint64_t wakeups() const { return wakeups_.load(std::memory_order_relaxed); }

private:
    void run();
    // Whether the event is one of the reader's own messages (a stop).
    bool isOwnMessage(const xcb_generic_event_t& event) const;

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    Callbacks callbacks_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<std::uint64_t> wakeups_{0};
    std::uint64_t deadlineTimer_ = 0;
    std::shared_ptr<std::function<void()>> deadlinePassed_;
};

}  // namespace vlm::display
