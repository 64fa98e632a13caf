#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/foundation/value.h"

namespace vlm::javascript {
class EngineJsSide;
}

namespace vlm::automation {

// The automation channel on standard input and output: one request per line, handled on
// the main thread one at a time, one response each, in request order (a promise call lets
// later requests through while it waits). Sends "ready" once the launch has finished.
class Channel {
public:
    // Starts reading standard input and hooks the host's log; call before the launch. With
    // an engine the engine plays the JavaScript side and the driver only the user: the js.*
    // operations are refused, except js.eval, which evaluates in the engine. Without one the
    // driver plays the JavaScript side too.
    static void start(std::shared_ptr<javascript::EngineJsSide> engine = nullptr);
    // The engine of the run, or null when the driver plays the JavaScript side.
    static const std::shared_ptr<javascript::EngineJsSide>& engine();

private:
    struct Request {
        foundation::Value id;  // null for a malformed line
        std::string op;
        foundation::Dictionary params;
        std::optional<std::string> malformed;  // why the line was refused
        bool endOfInput = false;
        std::size_t bytes = 0;  // length of its line
    };
    // How far the reader may read ahead of the request being served.
    static constexpr std::size_t kMaxWaitingRequests = 64;
    static constexpr std::size_t kMaxWaitingBytes = 64 << 20;
    class SequencedReply;

    static Channel& instance();
    void readLoop();
    void enqueue(Request request);
    void processNext();
    void handle(const Request& request);
    void checkSettle();
    void finish();

    std::shared_ptr<javascript::EngineJsSide> engine_;
    std::deque<Request> pending_;
    bool launched_ = false;
    bool busy_ = false;
    struct SettleWait {
        std::shared_ptr<class Reply> reply;
        std::chrono::steady_clock::time_point deadline;
        std::uint64_t timer = 0;  // the main queue's timer that wakes the loop at the deadline
    };
    std::optional<SettleWait> settle_;
    std::thread reader_;
    std::mutex flowMutex_;
    std::condition_variable flowChanged_;
    std::size_t waiting_ = 0;  // requests read and not yet taken up
    std::size_t waitingBytes_ = 0;
};

}  // namespace vlm::automation
