/*
 * Hosts the native side. It creates the registered modules and gives each its own serial queue
 * unless it runs on the main queue. It routes method calls, listener counting and events between
 * those queues and the JavaScript queue. Every hand-off to the JavaScript side goes through
 * enqueueOnJsQueue, which bounds the pending count in the shared Flow and blocks senders that are
 * off the JavaScript queue until there is room. A bridge comes from create, which also builds the
 * UI manager; start then makes the modules, and invalidate closes the flow so later hand-offs are
 * dropped.
 */
#include "platform/react/bridge.h"

#include "platform/dispatch/main_queue.h"
#include "platform/react/event_emitter.h"
#include "platform/react/root_view.h"

namespace vlm::react {

std::shared_ptr<Bridge> Bridge::create(std::shared_ptr<JsSide> jsSide, std::shared_ptr<DependencyProvider> provider) {
    // Built with new because the constructor is private. The UI manager is made afterwards because
    // it takes the bridge's shared pointer, which does not yet exist inside the constructor.
    auto bridge = std::shared_ptr<Bridge>(new Bridge(std::move(jsSide), std::move(provider)));
    bridge->uiManager_ = std::make_unique<UIManager>(bridge);
    return bridge;
}

Bridge::Bridge(std::shared_ptr<JsSide> jsSide, std::shared_ptr<DependencyProvider> provider)
    : jsSide_(std::move(jsSide)),
      dependencyProvider_(std::move(provider)),
      jsQueue_(jsSide_->queue() ? jsSide_->queue() : dispatch::SerialQueue::create("js")) {}

Bridge::~Bridge() = default;

void Bridge::start() {
    for (const auto& [className, factory] : ModuleRegistry::classes()) {
        auto module = factory();
        // shared_from_this needs the bridge to be owned by a shared_ptr already, which create
        // guarantees.
        module->setBridge(shared_from_this());
        auto name = module->jsName();
        std::lock_guard lock(mutex_);
        // Main-queue modules get no entry in queues_, so queueFor sends their calls to the main
        // queue.
        if (!module->methodQueueIsMain()) {
            auto queue = dispatch::SerialQueue::create("module." + name);
            module->setMethodQueue(queue);
            queues_[name] = std::move(queue);
        }
        // A later module with the same jsName replaces the earlier one in the map.
        modules_[name] = std::move(module);
    }
    jsSide_->bridgeDidStart(shared_from_this());
}

void Bridge::invalidate() {
    std::vector<std::shared_ptr<dispatch::SerialQueue>> moduleQueues;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [name, queue] : queues_) moduleQueues.push_back(queue);
    }
    // The queues are copied out under the lock and stopped outside it, so mutex_ is not held while
    // their remaining work runs.
    for (const auto& queue : moduleQueues) queue->stop();
    jsQueue_->stop();
    // Nothing runs on the JavaScript side any more: senders still waiting for room (views
    // torn down after the bridge, at exit) must not wait for ever.
    {
        std::lock_guard lock(flow_->mutex);
        flow_->closed = true;
    }
    // Wakes every blocked sender; its wait predicate is now true, and it returns at the closed
    // check without enqueuing.
    flow_->drained.notify_all();
}

std::shared_ptr<NativeModule> Bridge::moduleForName(const std::string& jsName) const {
    std::lock_guard lock(mutex_);
    auto it = modules_.find(jsName);
    return it == modules_.end() ? nullptr : it->second;
}

std::vector<std::string> Bridge::moduleNames() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (auto& [name, module] : modules_) names.push_back(name);
    return names;
}

dispatch::Queue& Bridge::queueFor(const std::string& module) const {
    std::lock_guard lock(mutex_);
    auto it = queues_.find(module);
    // Unknown names and main-queue modules both map to the main queue.
    if (it == queues_.end()) return dispatch::MainQueue::shared();
    return *it->second;
}

bool Bridge::isPromiseMethod(const std::string& module, const std::string& method) const {
    auto m = moduleForName(module);
    if (!m) return false;
    for (const auto& e : m->exportedMethods())
        if (e.name == method) return e.kind == ExportedMethod::Kind::Promise;
    return false;
}

Bridge::CallError Bridge::callMethod(const std::string& module, const std::string& method,
                                     const foundation::Array& args, std::function<void()> returned,
                                     std::function<void(const PromiseOutcome&)> settled) {
    auto target = moduleForName(module);
    if (!target) return CallError::NoSuchModule;
    std::optional<ExportedMethod> found;
    for (auto& e : target->exportedMethods())
        if (e.name == method) found = e;
    if (!found) return CallError::NoSuchMethod;
    auto self = shared_from_this();
    std::shared_ptr<Promise> promise;
    if (found->kind == ExportedMethod::Kind::Promise) {
        // Settling hops onto the JavaScript queue, so `settled` runs there whichever thread
        // settles the promise.
        promise = std::make_shared<Promise>([self, settled](PromiseOutcome outcome) {
            self->enqueueOnJsQueue([settled, outcome = std::move(outcome)] {
                if (settled) settled(outcome);
            });
        });
    }
    queueFor(module).async([self, target, invoke = found->invoke, args, promise, returned] {
        invoke(args, promise);
        // Only methods without a promise report their return; for promise methods the settle path
        // stands in for it.
        if (!promise) self->enqueueOnJsQueue([returned] {
            if (returned) returned();
        });
    });
    return CallError::None;
}

bool Bridge::addListener(const std::string& module, const std::string& event, std::function<void()> done) {
    auto emitter = std::dynamic_pointer_cast<EventEmitterModule>(moduleForName(module));
    if (!emitter) return false;
    auto self = shared_from_this();
    queueFor(module).async([self, emitter, event, done] {
        emitter->addListener(event);
        self->enqueueOnJsQueue([done] {
            if (done) done();
        });
    });
    return true;
}

bool Bridge::removeListeners(const std::string& module, int count, std::function<void()> done) {
    auto emitter = std::dynamic_pointer_cast<EventEmitterModule>(moduleForName(module));
    if (!emitter) return false;
    auto self = shared_from_this();
    queueFor(module).async([self, emitter, count, done] {
        emitter->removeListeners(count);
        self->enqueueOnJsQueue([done] {
            if (done) done();
        });
    });
    return true;
}

void Bridge::enqueueOnJsQueue(dispatch::Task task) {
    {
        std::unique_lock lock(flow_->mutex);
        if (!jsQueue_->isCurrent())
            flow_->drained.wait(lock, [&] { return flow_->closed || flow_->pending < kJsQueueCapacity; });
        // Checked after the wait, so a sender woken by invalidate drops its task.
        if (flow_->closed) return;
        ++flow_->pending;
    }
    // The task captures the Flow, not the bridge, so the count stays consistent even if the bridge
    // is gone when it runs.
    jsQueue_->async([flow = flow_, task = std::move(task)] {
        task();
        std::size_t left;
        {
            std::lock_guard lock(flow->mutex);
            left = --flow->pending;
        }
        // Waiters wake once half the queue is free, not at every message.
        if (left <= kJsQueueCapacity / 2) flow->drained.notify_all();
    });
}

void Bridge::dispatchModuleEvent(const std::string& module, const std::string& name, const foundation::Value& body) {
    enqueueOnJsQueue([side = jsSide_, module, name, body] { side->moduleEvent(module, name, body); });
}

void Bridge::dispatchViewEvent(std::int64_t tag, const std::string& name, const foundation::Value& body) {
    enqueueOnJsQueue([side = jsSide_, tag, name, body] { side->viewEvent(tag, name, body); });
}

void Bridge::runApplication(std::int64_t rootTag, const std::string& moduleName, const foundation::Value& props) {
    enqueueOnJsQueue([side = jsSide_, rootTag, moduleName, props] { side->runApplication(rootTag, moduleName, props); });
}

void Bridge::stopApplication(std::int64_t rootTag) {
    enqueueOnJsQueue([side = jsSide_, rootTag] { side->stopApplication(rootTag); });
}

void Bridge::rootSizeChanged(std::int64_t rootTag, double width, double height) {
    enqueueOnJsQueue([side = jsSide_, rootTag, width, height] { side->rootSizeChanged(rootTag, width, height); });
}

bool Bridge::reload() {
    if (!jsSide_->canReload()) return false;
    enqueueOnJsQueue([side = jsSide_] { side->reload(); });
    return true;
}

void Bridge::rerunRootViews() {
    for (const auto& root : uiManager_->rootViews()) {
        // The old tree is dropped first so the new run starts from an empty root.
        uiManager_->dropTree(root->rootTag());
        runApplication(root->rootTag(), root->moduleName(), root->initialProperties());
        auto size = root->bounds().size;
        // The size is sent after runApplication, the order the JavaScript side expects.
        rootSizeChanged(root->rootTag(), size.width, size.height);
    }
}

std::int64_t Bridge::allocateRootTag() {
    std::lock_guard lock(mutex_);
    // Root tags go 1, 11, 21 and so on.
    std::int64_t tag = nextRootTag_;
    nextRootTag_ += 10;
    return tag;
}

}  // namespace vlm::react
