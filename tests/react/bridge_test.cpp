#include <gtest/gtest.h>

#include <atomic>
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
    settle();
    EXPECT_EQ(js->ofKind("event").size(), 200u);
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
