#pragma once

#include <JavaScriptCore/JavaScript.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/dispatch/serial_queue.h"
#include "platform/foundation/value.h"

namespace vlm::react {
class Bridge;
}

namespace vlm::javascript {

class BatchApplier;

// What evaluating a source text gave: its value as JSON text ("null" for undefined), or the
// message of what it threw.
struct EvalResult {
    bool ok = false;
    std::string json;
    std::string error;
};

// The JavaScript engine: one JavaScriptCore context on the JavaScript queue's thread, the
// host functions of `__vlmNative`, the bundle, the messages delivered into `__vlmReceive`,
// timers on the thread's GLib main context, and reported errors. Everything but the
// members marked otherwise runs on that thread.
class Engine : public std::enable_shared_from_this<Engine> {
public:
    struct Options {
        std::optional<std::string> bundlePath;  // nothing: no bundle runs
    };
    // Timers due within this many milliseconds count as work the queue still has.
    static constexpr double kImminentTimerMs = 50;
    // Messages kept for a receiver that is not there yet, at most.
    static constexpr std::size_t kMaxKeptMessages = 100000;
    // The longest bundle read.
    static constexpr std::uint64_t kMaxBundleBytes = 512ull << 20;

    Engine(Options options, std::weak_ptr<dispatch::SerialQueue> queue);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Any thread.
    void setBridge(const std::shared_ptr<react::Bridge>& bridge);
    bool hasImminentTimers() const { return imminentTimers_.load() > 0; }
    const std::optional<std::string>& bundlePath() const { return options_.bundlePath; }

    // Creates a context and runs the bundle in it.
    void start();
    // Lets the context go (its timers, kept values and module listeners with it).
    void tearDown();
    // A fresh context runs the bundle read again from disk; the root views then ask for their
    // components again.
    void reload();

    // A message for `__vlmReceive`, delivered with the others queued by the next flush.
    void post(foundation::Value message);
    void runApplication(std::int64_t rootTag, const std::string& moduleName, const foundation::Value& props);
    void stopApplication(std::int64_t rootTag);
    void rootSizeChanged(std::int64_t rootTag, double width, double height);
    // Delivers what is queued, when the receiver exists.
    void flush();
    // Evaluates a source text after delivering what is queued.
    EvalResult evaluate(const std::string& source);

    // The host functions' work (called from the callbacks of `__vlmNative`). Each answers
    // the exception to throw, or null.
    JSValueRef callModule(const std::string& module, const std::string& method, const std::string& argsJson,
                          double callId);
    JSValueRef addListener(const std::string& module, const std::string& eventName);
    JSValueRef removeListeners(const std::string& module, double count);
    JSValueRef commit(const std::string& batchJson);
    void setTimer(double id, double delayMs);
    void clearTimer(double id);
    void reportError(const std::string& message, const std::string& stack, std::int64_t rootTag, bool fatal);
    std::string modulesJson();
    std::string viewTypesJson();

    JSGlobalContextRef context() const { return context_; }
    // The function the package set as `__vlmReceive`, kept protected until replaced.
    JSValueRef receiver() const;
    void setReceiver(JSValueRef receiver);
    // The engine whose context runs on the calling thread, or null.
    static Engine* current();

private:
    struct Timer;
    static int fireTimer(void* data);
    void install();
    void runBundle();
    void scheduleFlush();
    void showError(std::int64_t rootTag, const std::string& message, const std::string& stack);
    std::shared_ptr<react::Bridge> bridge();
    // Reports what a call into the context threw; `fatal` shows it in every root view.
    void reportThrown(JSValueRef thrown, bool fatal);

    Options options_;
    std::weak_ptr<dispatch::SerialQueue> queue_;
    std::shared_ptr<BatchApplier> applier_;

    std::mutex bridgeMutex_;
    std::condition_variable bridgeSet_;
    std::weak_ptr<react::Bridge> bridge_;
    bool bridgeKnown_ = false;

    JSGlobalContextRef context_ = nullptr;
    JSValueRef receiver_ = nullptr;
    std::uint64_t generation_ = 0;  // of the context, so that late promise outcomes of an old one are dropped
    std::vector<foundation::Value> outbox_;
    bool flushScheduled_ = false;
    std::map<std::int64_t, std::pair<double, double>> rootSizes_;
    std::map<double, Timer*> timers_;
    std::atomic<int> imminentTimers_{0};
    std::map<std::string, int> listeners_;  // listeners this context counted, by module
    std::optional<std::pair<std::string, std::string>> brokenBy_;  // a fatal error of every root view
    std::string modulesJson_;
    std::string viewTypesJson_;
};

// JSC_* variables of the environment are options the engine reads when it first starts
// (logging, its compilers, its collector): the host's environment must not reach into its
// engine, so they are removed. Call before any thread starts.
void dropEngineOptionsFromEnvironment();

}  // namespace vlm::javascript
