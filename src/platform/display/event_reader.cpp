#include "platform/display/event_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace vlm::display {

EventReader::~EventReader() { stop(); }

bool EventReader::start(xcb_connection_t* connection, Callbacks callbacks) {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    connection_ = connection;
    callbacks_ = std::move(callbacks);
    thread_ = std::thread([this] { run(); });
    return true;
}

void EventReader::stop() {
    if (thread_.joinable()) {
        stopping_ = true;
        poke();
        thread_.join();
    }
    for (int& fd : pipe_) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

void EventReader::poke() {
    if (pipe_[1] < 0) return;
    char byte = 1;
    // A full pipe already holds a wake-up; nothing is lost when the write fails.
    [[maybe_unused]] auto n = ::write(pipe_[1], &byte, 1);
}

void EventReader::nudge() { poke(); }

void EventReader::setDeadline(std::optional<std::chrono::steady_clock::time_point> deadline) {
    {
        std::lock_guard lock(deadlineMutex_);
        deadline_ = deadline;
    }
    poke();
}

void EventReader::run() {
    const int fd = xcb_get_file_descriptor(connection_);
    bool woke = false;
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
            callbacks_.deliver(XEventPtr(event, std::free));
        // Counted once what the wake brought is posted, so a count seen elsewhere means its events are queued.
        if (woke) wakeups_.fetch_add(1, std::memory_order_relaxed);
        if (xcb_connection_has_error(connection_)) {
            if (callbacks_.connectionLost) callbacks_.connectionLost();
            return;
        }
        int timeoutMs = -1;
        {
            std::lock_guard lock(deadlineMutex_);
            if (deadline_) {
                auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline_ - std::chrono::steady_clock::now());
                timeoutMs = static_cast<int>(std::max<std::int64_t>(0, left.count()));
            }
        }
        pollfd fds[2] = {{fd, POLLIN, 0}, {pipe_[0], POLLIN, 0}};
        int ready = ::poll(fds, 2, timeoutMs);
        woke = true;
        if (ready < 0 && errno != EINTR) {
            if (callbacks_.connectionLost) callbacks_.connectionLost();
            return;
        }
        if (fds[1].revents & POLLIN) {
            char drain[64];
            while (::read(pipe_[0], drain, sizeof drain) > 0) {
            }
        }
        if (stopping_) return;
        if (ready == 0) {
            bool passed = false;
            {
                std::lock_guard lock(deadlineMutex_);
                if (deadline_ && std::chrono::steady_clock::now() >= *deadline_) {
                    deadline_.reset();
                    passed = true;
                }
            }
            if (passed && callbacks_.deadlinePassed) callbacks_.deadlinePassed();
        }
    }
}

}  // namespace vlm::display
