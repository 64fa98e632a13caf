#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/react/event_emitter.h"
#include "platform/react/root_view.h"
#include "support/host_fixture.h"

using namespace vlm;
using foundation::Array;
using foundation::Dictionary;
using foundation::Value;

namespace {

// A module of this test: counts observation and echoes through events and promises.
class EchoModule : public react::EventEmitterModule {
public:
    std::string className() const override { return "EchoModule"; }
    std::vector<std::string> supportedEvents() const override { return {"echoed"}; }
    void startObserving() override { ++starts; }
    void stopObserving() override { ++stops; }
    std::vector<react::ExportedMethod> exportedMethods() override {
        return {
            {"emit", react::ExportedMethod::Kind::Void,
             [this](const Array& args, const std::shared_ptr<react::Promise>&) {
                 calledOffMain = !dispatch::MainQueue::shared().isMainThread();
                 sendEventWithName("echoed", Dictionary{{"value", args.empty() ? Value() : args[0]}});
             }},
            {"settleTwice", react::ExportedMethod::Kind::Promise,
             [](const Array&, const std::shared_ptr<react::Promise>& promise) {
                 promise->resolve(1);
                 promise->reject("late", "ignored");
             }},
        };
    }
    static inline std::atomic<int> starts{0}, stops{0};
    static inline std::atomic<bool> calledOffMain{false};
};
VLM_REGISTER_MODULE(EchoModule);

class BridgeTest : public vlm::testing::HostFixture {};

}  // namespace

TEST_F(BridgeTest, EventsReachTheJavaScriptSideOnlyWhileItListens) {
    auto b = bridge();
    b->callMethod("EchoModule", "emit", {Value(1)}, nullptr, nullptr);
    settle();
    EXPECT_TRUE(js->ofKind("event").empty());
    EXPECT_TRUE(EchoModule::calledOffMain);

    int before = EchoModule::starts;
    b->addListener("EchoModule", "echoed", nullptr);
    b->addListener("EchoModule", "echoed", nullptr);
    settle();
    EXPECT_EQ(EchoModule::starts, before + 1);  // the first listener starts observation only
    b->callMethod("EchoModule", "emit", {Value(2)}, nullptr, nullptr);
    settle();
    auto events = js->ofKind("event");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].body, Value(Dictionary{{"value", 2}}));

    int stopsBefore = EchoModule::stops;
    b->removeListeners("EchoModule", 1, nullptr);
    settle();
    EXPECT_EQ(EchoModule::stops, stopsBefore);
    b->removeListeners("EchoModule", 1, nullptr);
    settle();
    EXPECT_EQ(EchoModule::stops, stopsBefore + 1);
}

TEST_F(BridgeTest, InvalidatingDeliversWhatTheModulesStillHoldThenDropsLaterWork) {
    auto b = bridge();
    b->addListener("EchoModule", "echoed", nullptr);
    settle();
    for (int i = 0; i < 200; ++i) b->callMethod("EchoModule", "emit", {Value(i)}, nullptr, nullptr);
    // No settling: the queues still hold the calls and their events when the host winds down.
    b->invalidate();
    auto events = js->ofKind("event");
    ASSERT_EQ(events.size(), 200u);
    EXPECT_EQ(events.back().body, Value(Dictionary{{"value", 199}}));

    b->callMethod("EchoModule", "emit", {Value(200)}, nullptr, nullptr);
    b->dispatchModuleEvent("EchoModule", "echoed", Dictionary{});
    // Views torn down after the bridge (at exit) hand off more than the queue holds: dropped,
    // never waited for.
    for (std::size_t i = 0; i < 3 * react::Bridge::kJsQueueCapacity; ++i) b->stopApplication(static_cast<std::int64_t>(i));
    settle();
    EXPECT_EQ(js->ofKind("event").size(), 200u);
}

// A view event whose body is made later takes its place at once: the body is made on the main
// thread on a later turn, whatever is handed off after it (from any thread) waits behind it,
// a main thread that would wait for room makes the bodies it holds, and invalidating makes
// what is left.
TEST_F(BridgeTest, AViewEventWithABodyMadeLaterKeepsItsPlace) {
    auto b = bridge();
    std::atomic<int> made{0};
    std::atomic<bool> offMain{false};
    auto maker = [&](int value) {
        return [&, value] {
            ++made;
            if (!dispatch::MainQueue::shared().isMainThread()) offMain = true;
            return Value(value);
        };
    };
    b->dispatchViewEventLater(1, "later", maker(1));
    std::thread([&] { b->dispatchViewEvent(1, "fromAnotherThread", Value(2)); }).join();
    b->dispatchViewEvent(1, "fromMain", Value(3));
    EXPECT_EQ(made, 0);  // not in the turn that sent it
    settle();
    auto names = [&] {
        std::vector<std::string> out;
        for (auto& m : js->ofKind("viewEvent")) out.push_back(m.name + "=" + std::to_string(m.body.asInt()));
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"later=1", "fromAnotherThread=2", "fromMain=3"}));

    js->clear();
    constexpr int kMany = 3 * static_cast<int>(react::Bridge::kJsQueueCapacity);
    for (int i = 0; i < kMany; ++i) b->dispatchViewEventLater(2, "e", maker(i));
    b->invalidate();
    auto events = js->ofKind("viewEvent");
    ASSERT_EQ(events.size(), static_cast<std::size_t>(kMany));
    for (int i = 0; i < kMany; ++i) EXPECT_EQ(events[i].body, Value(i));
    EXPECT_FALSE(offMain);
}

TEST_F(BridgeTest, APromiseSettlesOnceAndUnknownNamesAreReported) {
    auto b = bridge();
    std::vector<react::PromiseOutcome> outcomes;
    EXPECT_EQ(b->callMethod("EchoModule", "settleTwice", {}, nullptr,
                            [&](const react::PromiseOutcome& o) { outcomes.push_back(o); }),
              react::Bridge::CallError::None);
    settle();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(outcomes[0].resolved);
    EXPECT_EQ(b->callMethod("Nope", "x", {}, nullptr, nullptr), react::Bridge::CallError::NoSuchModule);
    EXPECT_EQ(b->callMethod("EchoModule", "nope", {}, nullptr, nullptr), react::Bridge::CallError::NoSuchMethod);
}

TEST_F(BridgeTest, RootViewsRunAndStopTheirComponentAndHostMountedViews) {
    auto b = bridge();
    std::int64_t rootTag;
    {
        auto root = react::RootView::create(b, "SomeWindow", Dictionary{{"a", 1}});
        rootTag = root->rootTag();
        root->setFrame(foundation::makeRect(0, 0, 400, 300));
        auto mounted = b->uiManager().mount("View", {}, rootTag, foundation::makeRect(10, 20, 100, 50));
        ASSERT_FALSE(mounted.error);
        auto view = b->uiManager().viewForTag(mounted.tag);
        EXPECT_EQ(view->frame(), foundation::makeRect(10, 20, 100, 50));  // flipped parent: top-left as given
        EXPECT_EQ(b->uiManager().mount("NoSuchType", {}, rootTag, {}).error->code, "not_found");
        EXPECT_FALSE(b->uiManager().unmount(mounted.tag));
        EXPECT_FALSE(view->superview());
    }
    settle();
    auto messages = js->messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].kind, "run");
    EXPECT_EQ(messages[0].module, "SomeWindow");
    EXPECT_EQ(messages[1].kind, "stop");
    EXPECT_EQ(messages[1].tag, rootTag);
}

namespace {

// A JavaScript side that holds the first message it gets until it is let go, then records.
class GatedJsSide : public react::JsSide {
public:
    void moduleEvent(const std::string&, const std::string&, const Value&) override {}
    void viewEvent(std::int64_t, const std::string&, const Value& body) override {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [&] { return open_; });
        received_.push_back(body.asInt());
    }
    void runApplication(std::int64_t, const std::string&, const Value&) override {}
    void stopApplication(std::int64_t) override {}
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }
    std::vector<std::int64_t> received() {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
    std::vector<std::int64_t> received_;
};

}  // namespace

// While the JavaScript side does not take its messages, a sender stops after a bounded
// number of them instead of queueing more; once it takes them, every one arrives in order.
TEST_F(BridgeTest, ASlowJavaScriptSideHoldsTheSenderBackAndLosesNothing) {
    auto side = std::make_shared<GatedJsSide>();
    auto b = react::Bridge::create(side);
    constexpr int kMessages = 500;
    std::atomic<int> sent{0};
    std::thread sender([&] {
        for (int i = 0; i < kMessages; ++i) {
            b->dispatchViewEvent(1, "e", Value(i));
            ++sent;
        }
    });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sent.load() < static_cast<int>(react::Bridge::kJsQueueCapacity) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(sent.load(), static_cast<int>(react::Bridge::kJsQueueCapacity));  // held back, not queueing

    side->open();
    sender.join();
    settle();
    auto received = side->received();
    ASSERT_EQ(received.size(), static_cast<std::size_t>(kMessages));
    for (int i = 0; i < kMessages; ++i) ASSERT_EQ(received[i], i);
}
