#include "platform/display/event_reader.h"

#include <cstdlib>

#include "platform/dispatch/main_queue.h"

namespace vlm::display {

EventReader::~EventReader() { stop(); }

bool EventReader::start(xcb_connection_t* connection, Callbacks callbacks) {
    connection_ = connection;
    callbacks_ = std::move(callbacks);
    // The deadline's timer may outlive the reader on the main queue: it holds the callback.
    deadlinePassed_ = std::make_shared<std::function<void()>>(callbacks_.deadlinePassed);
    // An input-only window nobody sees: stopping sends it a message, which wakes the thread.
    auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
    if (roots.rem == 0) return false;
    window_ = xcb_generate_id(connection);
    xcb_create_window(connection, 0, window_, roots.data->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_flush(connection);
    thread_ = std::thread([this] { run(); });
    return true;
}

void EventReader::stop() {
    setDeadline(std::nullopt);
    if (!thread_.joinable()) return;
    stopping_ = true;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window_;
    xcb_send_event(connection_, 0, window_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
    // A broken connection ends the wait by itself.
    thread_.join();
}

void EventReader::setDeadline(std::optional<std::chrono::steady_clock::time_point> deadline) {
    auto& main = dispatch::MainQueue::shared();
    if (deadlineTimer_) main.cancelTimer(deadlineTimer_);
    deadlineTimer_ = 0;
    if (!deadline || !deadlinePassed_ || !*deadlinePassed_) return;
    deadlineTimer_ = main.asyncAt(*deadline, [callback = deadlinePassed_] { (*callback)(); });
}

bool EventReader::isOwnMessage(const xcb_generic_event_t& event) const {
    if ((event.response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    return reinterpret_cast<const xcb_client_message_event_t&>(event).window == window_;
}

void EventReader::run() {
    for (;;) {
        // Sleeps in the connection until an event is there, or the connection breaks.
        xcb_generic_event_t* event = xcb_wait_for_event(connection_);
        bool real = false;
        while (event) {
            if (isOwnMessage(*event)) {
                std::free(event);
            } else {
                real = true;
                callbacks_.deliver(XEventPtr(event, std::free));
            }
            event = xcb_poll_for_queued_event(connection_);
        }
        // Counted once what the wake brought is posted, so a count seen elsewhere means its events are queued.
        if (real) wakeups_.fetch_add(1, std::memory_order_relaxed);
        if (stopping_) return;
        if (xcb_connection_has_error(connection_)) {
            if (callbacks_.connectionLost) callbacks_.connectionLost();
            return;
        }
    }
}

}  // namespace vlm::display
