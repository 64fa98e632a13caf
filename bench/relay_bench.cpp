// Cost of a desktop setting change carried all the way: setDesktopGlobalSetting entered on
// the module's queue, the application delegate's request handler, the preferences store,
// the change notification and the relay to the JavaScript side. Next to it, in the same
// run: the relay alone (change notification to the JavaScript side) and the store write
// alone; and the relay's throughput with many events in flight.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/dispatch/main_queue.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "platform/react/bridge.h"
#include "platform/react/event_emitter.h"
#include "platform/react/js_side.h"
#include "shell/app_delegate.h"
#include "vocabulary/desktop_vocabulary.h"

namespace {

using namespace vlm;
using foundation::Dictionary;
using foundation::Value;

// A JavaScript side that only counts the events reaching it.
class CountingJsSide : public react::JsSide {
public:
    void moduleEvent(const std::string&, const std::string&, const Value&) override { ++events; }
    void viewEvent(std::int64_t, const std::string&, const Value&) override {}
    void runApplication(std::int64_t, const std::string&, const Value&) override {}
    void stopApplication(std::int64_t) override {}
    std::atomic<std::int64_t> events{0};
};

// One host for the whole run: a private preferences store, the bridge with its modules,
// the window manager listened to, and the delegate handling setting requests.
struct Host {
    Host() {
        dispatch::MainQueue::shared().adoptCurrentThread();
        char pattern[] = "/tmp/vlm-bench-XXXXXX";
        configDir = ::mkdtemp(pattern);
        ::setenv("XDG_CONFIG_HOME", configDir.c_str(), 1);
        foundation::UserDefaults::setStandard(
            std::make_shared<foundation::UserDefaults>(foundation::UserDefaults::defaultPath()));
        js = std::make_shared<CountingJsSide>();
        bridge = react::Bridge::create(js);
        bridge->start();
        auto emitter = std::dynamic_pointer_cast<react::EventEmitterModule>(bridge->moduleForName("DesktopWindowManager"));
        emitter->addListener("timeTrackingInactivitySecondsChanged");
        delegate = std::make_shared<shell::AppDelegate>();
        foundation::NotificationCenter::defaultCenter().addObserver(
            this, vocabulary::kDesktopGlobalSettingRequested, nullptr,
            [d = delegate](const foundation::Notification& n) { d->handleDesktopGlobalSettingRequested(n); });
    }
    ~Host() {
        foundation::NotificationCenter::defaultCenter().removeObserver(this);
        std::filesystem::remove_all(configDir);
    }
    // Waits until the JavaScript side has received `count` events in all.
    void waitForEvents(std::int64_t count) const {
        while (js->events.load() < count) std::this_thread::yield();
    }

    std::string configDir;
    std::shared_ptr<CountingJsSide> js;
    std::shared_ptr<react::Bridge> bridge;
    std::shared_ptr<shell::AppDelegate> delegate;
};

Host& host() {
    static Host h;
    return h;
}

double secondsValue(std::int64_t i) { return 10.0 + static_cast<double>(i % 50); }

// Each call is timed until its event has reached the JavaScript side.
void BM_SetDesktopGlobalSetting_EndToEnd(benchmark::State& state) {
    auto& h = host();
    std::int64_t expected = h.js->events.load();
    std::int64_t i = 0;
    for (auto _ : state) {
        h.bridge->callMethod("DesktopWindowManager", "setDesktopGlobalSetting",
                             {Value(Dictionary{{"key", "timeTrackingInactivitySeconds"}, {"value", secondsValue(i++)}})},
                             [] {}, nullptr);
        h.waitForEvents(++expected);
    }
    state.SetItemsProcessed(i);
}
BENCHMARK(BM_SetDesktopGlobalSetting_EndToEnd)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_RelayOnly(benchmark::State& state) {
    auto& h = host();
    auto& center = foundation::NotificationCenter::defaultCenter();
    std::int64_t expected = h.js->events.load();
    std::int64_t i = 0;
    for (auto _ : state) {
        center.post(vocabulary::kTimeTrackingInactivitySecondsDidChange, nullptr,
                    Value(Dictionary{{"seconds", secondsValue(i++)}}));
        h.waitForEvents(++expected);
    }
    state.SetItemsProcessed(i);
}
BENCHMARK(BM_RelayOnly)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Throughput with events in flight: a batch of notifications posted back to back, the batch
// timed until its last event has reached the JavaScript side.
void BM_RelayThroughput(benchmark::State& state) {
    auto& h = host();
    auto& center = foundation::NotificationCenter::defaultCenter();
    constexpr int kBatch = 256;
    std::int64_t expected = h.js->events.load();
    std::int64_t i = 0;
    for (auto _ : state) {
        for (int k = 0; k < kBatch; ++k)
            center.post(vocabulary::kTimeTrackingInactivitySecondsDidChange, nullptr,
                        Value(Dictionary{{"seconds", secondsValue(i++)}}));
        expected += kBatch;
        h.waitForEvents(expected);
    }
    state.SetItemsProcessed(i);
}
BENCHMARK(BM_RelayThroughput)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_StoreWriteOnly(benchmark::State& state) {
    auto& store = foundation::UserDefaults::standard();
    host();
    std::int64_t i = 0;
    for (auto _ : state) store.setDouble(vocabulary::kTimeTrackingInactivitySecondsKey, secondsValue(i++));
    state.SetItemsProcessed(i);
}
BENCHMARK(BM_StoreWriteOnly)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
