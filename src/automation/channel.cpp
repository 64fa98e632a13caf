#include "automation/channel.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <iostream>

#include "automation/automation_js_side.h"
#include "automation/op_registry.h"
#include "automation/output.h"
#include "platform/appkit/application.h"
#include "platform/dispatch/main_queue.h"
#include "platform/dispatch/settle.h"
#include "platform/foundation/json.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/system_log.h"
#include "platform/react/app_delegate_base.h"

namespace vlm::automation {

using foundation::Dictionary;
using foundation::Value;

namespace {
// A settle waits at most a day, however long it is asked to wait.
constexpr std::int64_t kMaxSettleTimeoutMs = 24 * 60 * 60 * 1000;
}  // namespace

// A reply that answers once and then lets the next request through (unless it already did).
// The next request waits until this answer is written, not merely queued: a driver that
// does not read its answers slows the channel down instead of making it buffer them.
class Channel::SequencedReply : public Reply, public std::enable_shared_from_this<SequencedReply> {
public:
    explicit SequencedReply(Value id) : id_(std::move(id)) {}

    void ok(Value result) override {
        if (answered_.exchange(true)) return;
        Output::send(Dictionary{{"id", id_}, {"ok", true}, {"result", std::move(result)}},
                     [self = shared_from_this()] { self->releaseSequence(); });
    }
    void error(const std::string& code, const std::string& message) override {
        if (answered_.exchange(true)) return;
        Output::send(Dictionary{{"id", id_}, {"ok", false}, {"error", Dictionary{{"code", code}, {"message", message}}}},
                     [self = shared_from_this()] { self->releaseSequence(); });
    }
    void releaseSequence() override {
        if (released_.exchange(true)) return;
        dispatch::MainQueue::shared().async([] {
            instance().busy_ = false;
            instance().processNext();
        });
    }

private:
    Value id_;
    std::atomic<bool> answered_{false};
    std::atomic<bool> released_{false};
};

Channel& Channel::instance() {
    static Channel channel;
    return channel;
}

const std::shared_ptr<javascript::EngineJsSide>& Channel::engine() { return instance().engine_; }

void Channel::start(std::shared_ptr<javascript::EngineJsSide> engine) {
    auto& self = instance();
    self.engine_ = std::move(engine);
    if (!self.engine_) react::ReactAppDelegate::setJsSide(std::make_shared<AutomationJsSide>());
    foundation::SystemLog::addSink([](const std::string& line) { Output::send(Dictionary{{"event", "log"}, {"line", line}}); });
    // Requests wait for the launch: "ready" comes first, then they are served in order.
    foundation::NotificationCenter::defaultCenter().addObserver(
        &self, appkit::kApplicationDidFinishLaunchingNotification, nullptr, [](const foundation::Notification&) {
            Output::send(Dictionary{{"event", "ready"}});
            instance().launched_ = true;
            dispatch::MainQueue::shared().async([] { instance().processNext(); });
        });
    dispatch::MainQueue::shared().addTurnObserver([] { instance().checkSettle(); });
    // A driver that stops reading ends the run as the end of its input does, not with a signal.
    std::signal(SIGPIPE, SIG_IGN);
    // Long answers (a picked file in Base64) cross in fewer, larger writes through a wider
    // pipe; where standard output is no pipe, or the system refuses, nothing changes.
    ::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
    Output::setReaderGoneHandler([] { dispatch::MainQueue::shared().async([] { instance().finish(); }); });
    self.reader_ = std::thread([] { instance().readLoop(); });
    self.reader_.detach();
}

void Channel::readLoop() {
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // Read no further ahead than the bound: the lines waiting to be served stay few.
        {
            std::unique_lock lock(flowMutex_);
            flowChanged_.wait(lock, [&] {
                return waiting_ == 0 || (waiting_ < kMaxWaitingRequests && waitingBytes_ < kMaxWaitingBytes);
            });
            ++waiting_;
            waitingBytes_ += line.size();
        }
        Request request;
        auto parsed = foundation::parseJson(line);
        const Value* id = parsed && parsed->isDict() ? parsed->find("id") : nullptr;
        const Value* op = parsed && parsed->isDict() ? parsed->find("op") : nullptr;
        if (!id || !id->isInt() || !op || !op->isString()) {
            request.malformed = "a request is a JSON object with an integer \"id\" and a string \"op\"";
        } else {
            request.id = *id;
            request.op = op->asString();
            request.params = parsed->asDict();
        }
        request.bytes = line.size();
        dispatch::MainQueue::shared().async([request = std::move(request)]() mutable { instance().enqueue(std::move(request)); });
    }
    Request end;
    end.endOfInput = true;
    dispatch::MainQueue::shared().async([end]() mutable { instance().enqueue(std::move(end)); });
}

void Channel::enqueue(Request request) {
    pending_.push_back(std::move(request));
    processNext();
}

void Channel::processNext() {
    while (launched_ && !busy_ && !pending_.empty()) {
        Request request = std::move(pending_.front());
        pending_.pop_front();
        if (!request.endOfInput) {
            std::lock_guard lock(flowMutex_);
            --waiting_;
            waitingBytes_ -= request.bytes;
        }
        flowChanged_.notify_one();
        busy_ = true;
        handle(request);
    }
}

void Channel::finish() {
    // As a quit from the menu: the run loop ends, the host's queues finish (every message sent
    // so far is written) and stop, and the process exits with 0.
    appkit::Application::shared().terminate();
}

void Channel::handle(const Request& request) {
    if (request.endOfInput) {
        finish();
        return;
    }
    auto reply = std::make_shared<SequencedReply>(request.id);
    if (request.malformed) {
        reply->error("bad_request", *request.malformed);
        return;
    }
    if (request.op == "quit") {
        Output::send(Dictionary{{"id", request.id}, {"ok", true}, {"result", Value()}});
        finish();
        return;
    }
    if (request.op == "settle") {
        try {
            auto timeout = optionalClampedInt(request.params, "timeoutMs", 5000, 0, kMaxSettleTimeoutMs);
            auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
            // The loop wakes when a queue moves (or falls idle) and, in case nothing else
            // wakes it, at the deadline; the timer goes once the settle is answered.
            auto& main = dispatch::MainQueue::shared();
            settle_ = SettleWait{reply, deadline, main.asyncAt(deadline, [] {})};
            main.wake();
        } catch (const OpError& e) {
            reply->error(e.code(), e.what());
        }
        return;
    }
    const OpHandler* handler = OpRegistry::find(request.op);
    if (engine_ && request.op.rfind("js.", 0) == 0 && request.op != "js.eval") {
        reply->error("not_allowed", "the engine plays the JavaScript side in this run (--bundle); " + request.op +
                                        " is the driver's only without --bundle");
        return;
    }
    if (!handler) {
        reply->error("unknown_op", "no operation named " + request.op);
        return;
    }
    try {
        (*handler)(request.params, reply);
    } catch (const OpError& e) {
        reply->error(e.code(), e.what());
    } catch (const std::exception& e) {
        reply->error("bad_request", e.what());
    }
}

void Channel::checkSettle() {
    if (!settle_) return;
    // The channel's own wait does not count as work; everything else must be idle.
    bool idle = dispatch::everythingIdle();
    if (!idle && std::chrono::steady_clock::now() < settle_->deadline) return;
    auto reply = settle_->reply;
    dispatch::MainQueue::shared().cancelTimer(settle_->timer);
    settle_.reset();
    if (idle)
        reply->ok(Value());
    else
        reply->error("timeout", "the host did not become idle in time");
}

}  // namespace vlm::automation
