/*
 * Adapts the engine to the host's JavaScript-side interface by running it on a serial queue whose
 * thread sleeps in the GLib sleeper. The constructor wires sleeper, queue and engine in that order
 * and posts the engine's start as the queue's first task. Every later call from the host is
 * forwarded to the engine, with events wrapped as dictionaries tagged by "type". The bridge is
 * held weakly under a mutex and is used only to route evaluations through its JavaScript queue.
 */
#include "platform/javascript/engine_js_side.h"

#include "platform/javascript/glib_sleeper.h"
#include "platform/react/bridge.h"

namespace vlm::javascript {

using foundation::Dictionary;

EngineJsSide::EngineJsSide(Engine::Options options) : sleeper_(std::make_shared<GlibSleeper>()) {
    // The queue is built on the sleeper, so the sleeper must exist first; the engine in turn needs
    // the queue.
    queue_ = dispatch::SerialQueue::create("js", sleeper_);
    engine_ = std::make_shared<Engine>(std::move(options), queue_);
    // The context goes on the thread that made it, when the thread ends.
    sleeper_->setFinishing([engine = engine_] { engine->tearDown(); });
    // Holds the engine weakly, so once the engine is gone the sleeper reports no pending work.
    sleeper_->setPendingWork([weak = std::weak_ptr<Engine>(engine_)] {
        auto engine = weak.lock();
        return engine && engine->hasImminentTimers();
    });
    // Start runs as a task, so it happens on the queue's thread rather than on the caller's.
    queue_->async([engine = engine_] { engine->start(); });
}

EngineJsSide::~EngineJsSide() { queue_->stop(); }

void EngineJsSide::bridgeDidStart(const std::shared_ptr<react::Bridge>& bridge) {
    {
        std::lock_guard lock(bridgeMutex_);
        bridge_ = bridge;
    }
    engine_->setBridge(bridge);
}

void EngineJsSide::moduleEvent(const std::string& module, const std::string& name, const foundation::Value& body) {
    engine_->post(Dictionary{{"type", "moduleEvent"}, {"module", module}, {"name", name}, {"body", body}});
}

void EngineJsSide::viewEvent(std::int64_t tag, const std::string& name, const foundation::Value& body) {
    engine_->post(Dictionary{{"type", "viewEvent"}, {"tag", tag}, {"name", name}, {"body", body}});
}

void EngineJsSide::runApplication(std::int64_t rootTag, const std::string& moduleName, const foundation::Value& props) {
    engine_->runApplication(rootTag, moduleName, props);
}

void EngineJsSide::stopApplication(std::int64_t rootTag) { engine_->stopApplication(rootTag); }

void EngineJsSide::rootSizeChanged(std::int64_t rootTag, double width, double height) {
    engine_->rootSizeChanged(rootTag, width, height);
}

void EngineJsSide::reload() { engine_->reload(); }

void EngineJsSide::evaluate(std::string source, std::function<void(const EvalResult&)> done) {
    auto task = [engine = engine_, source = std::move(source), done = std::move(done)] { done(engine->evaluate(source)); };
    std::shared_ptr<react::Bridge> bridge;
    {
        std::lock_guard lock(bridgeMutex_);
        bridge = bridge_.lock();
    }
    // In order with the hand-offs, under the same back-pressure.
    if (bridge)
        bridge->enqueueOnJsQueue(std::move(task));
    else
        queue_->async(std::move(task));
}

std::uint64_t EngineJsSide::wakeUps() const { return sleeper_->wakeUps(); }

}  // namespace vlm::javascript
