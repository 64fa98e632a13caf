#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/dispatch/serial_queue.h"
#include "platform/foundation/value.h"

namespace vlm::react {

class Bridge;

// The JavaScript side as the native side sees it. Every call arrives on the JavaScript
// queue, in the order the things happened (except where said otherwise).
class JsSide {
public:
    virtual ~JsSide() = default;
    // The queue the calls are to arrive on when the side brings its own (an engine whose
    // thread also serves the engine's own sources); null: the bridge makes a plain one.
    virtual std::shared_ptr<dispatch::SerialQueue> queue() { return nullptr; }
    // On the main thread, once the bridge has created its modules.
    virtual void bridgeDidStart(const std::shared_ptr<Bridge>& /*bridge*/) {}
    // A root view's size changed (after its component was asked to run).
    virtual void rootSizeChanged(std::int64_t /*rootTag*/, double /*width*/, double /*height*/) {}
    // Develop ▸ Reload: whether the side can load its JavaScript again, and doing it (the
    // bridge then runs every root view's component again).
    virtual bool canReload() const { return false; }
    virtual void reload() {}
    virtual void moduleEvent(const std::string& module, const std::string& name, const foundation::Value& body) = 0;
    virtual void viewEvent(std::int64_t tag, const std::string& name, const foundation::Value& body) = 0;
    virtual void runApplication(std::int64_t rootTag, const std::string& moduleName,
                                const foundation::Value& initialProps) = 0;
    virtual void stopApplication(std::int64_t rootTag) = 0;
};

}  // namespace vlm::react
