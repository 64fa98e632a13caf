#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/dispatch/serial_queue.h"
#include "platform/react/js_side.h"
#include "platform/react/native_module.h"
#include "platform/react/promise.h"
#include "platform/react/ui_manager.h"

namespace vlm::react {

class DependencyProvider;

// The framework's host: it creates the registered native modules, enters their methods on
// their queues, carries their events, promise results and view events to the JavaScript
// side on the JavaScript queue, and owns the UI manager.
class Bridge : public std::enable_shared_from_this<Bridge> {
public:
    static std::shared_ptr<Bridge> create(std::shared_ptr<JsSide> jsSide,
                                          std::shared_ptr<DependencyProvider> dependencyProvider = nullptr);
    ~Bridge();

    // Creates every registered module (on the calling thread, the main thread at launch).
    void start();
    // Winds the host down, in order: each module queue runs what it holds and ends (their
    // promise outcomes and events reach the JavaScript queue), then the JavaScript queue
    // delivers everything and ends. Work handed to the bridge afterwards is dropped. Called
    // on the main thread when the application terminates.
    void invalidate();

    std::shared_ptr<NativeModule> moduleForName(const std::string& jsName) const;
    std::vector<std::string> moduleNames() const;
    UIManager& uiManager() { return *uiManager_; }
    const std::shared_ptr<DependencyProvider>& dependencyProvider() const { return dependencyProvider_; }

    enum class CallError { None, NoSuchModule, NoSuchMethod };
    // Enters the method on the module's queue. For a method without result `returned` runs
    // on the JavaScript queue once it has returned; a promise method's outcome reaches
    // `settled` there when it settles.
    CallError callMethod(const std::string& module, const std::string& method, const foundation::Array& args,
                         std::function<void()> returned, std::function<void(const PromiseOutcome&)> settled);
    bool isPromiseMethod(const std::string& module, const std::string& method) const;

    // Listener counting of an event-emitting module, on its queue; `done` runs on the
    // JavaScript queue afterwards. False when the module emits no events.
    bool addListener(const std::string& module, const std::string& event, std::function<void()> done);
    bool removeListeners(const std::string& module, int count, std::function<void()> done);

    // Hand-offs to the JavaScript side, from any thread. The JavaScript queue holds at most
    // kJsQueueCapacity hand-offs: a sender beyond that waits until the JavaScript side has
    // caught up (back-pressure), so a slow reader slows the host down instead of letting
    // what it has not taken yet pile up in memory. Nothing is dropped and the order stays.
    // The JavaScript queue itself never waits, as its tasks may hand off further messages.
    static constexpr std::size_t kJsQueueCapacity = 16;
    void dispatchModuleEvent(const std::string& module, const std::string& name, const foundation::Value& body);
    void dispatchViewEvent(std::int64_t tag, const std::string& name, const foundation::Value& body);
    void runApplication(std::int64_t rootTag, const std::string& moduleName, const foundation::Value& props);
    void stopApplication(std::int64_t rootTag);
    void rootSizeChanged(std::int64_t rootTag, double width, double height);
    void enqueueOnJsQueue(dispatch::Task task);

    // Develop ▸ Reload (main thread): false when the JavaScript side cannot load its code again.
    bool reload();
    // Main thread, once the JavaScript side has loaded its code again: every live root view
    // lets its tree go and asks for its component again, with its size.
    void rerunRootViews();

    std::int64_t allocateRootTag();

private:
    Bridge(std::shared_ptr<JsSide> jsSide, std::shared_ptr<DependencyProvider> dependencyProvider);
    dispatch::Queue& queueFor(const std::string& module) const;

    std::shared_ptr<JsSide> jsSide_;
    std::shared_ptr<DependencyProvider> dependencyProvider_;
    std::shared_ptr<dispatch::SerialQueue> jsQueue_;
    // Hand-offs not yet run; shared with the tasks, which may outlive the bridge.
    struct Flow {
        std::mutex mutex;
        std::condition_variable drained;
        std::size_t pending = 0;
        bool closed = false;  // the bridge is invalidated: hand-offs are dropped
    };
    std::shared_ptr<Flow> flow_ = std::make_shared<Flow>();
    std::unique_ptr<UIManager> uiManager_;
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<NativeModule>> modules_;
    std::map<std::string, std::shared_ptr<dispatch::SerialQueue>> queues_;
    std::int64_t nextRootTag_ = 1;
};

}  // namespace vlm::react
