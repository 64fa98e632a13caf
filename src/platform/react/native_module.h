#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/task.h"
#include "platform/foundation/object.h"
#include "platform/foundation/value.h"
#include "platform/react/promise.h"

namespace vlm::react {

class Bridge;

struct ExportedMethod {
    enum class Kind { Void, Promise };
    std::string name;
    Kind kind;
    // The promise is null for a method without result.
    std::function<void(const foundation::Array& args, const std::shared_ptr<Promise>& promise)> invoke;
};

// A native module: a named object whose exported methods the JavaScript side calls. Unless
// it asks for the main queue, the bridge gives it a serial queue of its own and enters
// every method there.
class NativeModule : public foundation::Object {
public:
    // The name the module declares; empty means its class name.
    virtual std::string moduleName() const { return {}; }
    virtual std::string className() const = 0;
    std::string jsName() const {
        auto name = moduleName();
        return name.empty() ? className() : name;
    }
    // Set up (created) on the main thread.
    virtual bool requiresMainQueueSetup() const { return false; }
    // Methods enter on the main queue instead of a queue of the module's own.
    virtual bool methodQueueIsMain() const { return false; }
    virtual std::vector<ExportedMethod> exportedMethods() = 0;

    std::shared_ptr<Bridge> bridge() const { return bridge_.lock(); }
    void setBridge(const std::shared_ptr<Bridge>& bridge) { bridge_ = bridge; }

    // The queue the bridge enters the module's methods on (the main queue for a module that
    // asks for it), for work the module takes off the main thread later; null once the
    // bridge has let it go.
    std::shared_ptr<dispatch::Queue> methodQueue() const;
    void setMethodQueue(std::weak_ptr<dispatch::Queue> queue) { methodQueue_ = std::move(queue); }

private:
    std::weak_ptr<Bridge> bridge_;
    std::weak_ptr<dispatch::Queue> methodQueue_;
};

// Modules register their class by name when the program loads.
class ModuleRegistry {
public:
    using Factory = std::function<std::shared_ptr<NativeModule>()>;
    static bool registerClass(const std::string& className, Factory factory);
    static const std::vector<std::pair<std::string, Factory>>& classes();
};

}  // namespace vlm::react

#define VLM_REGISTER_MODULE(Class)                                                                    \
    static const bool vlmModuleRegistered_##Class [[maybe_unused]] = ::vlm::react::ModuleRegistry::registerClass( \
        #Class, [] { return std::static_pointer_cast<::vlm::react::NativeModule>(std::make_shared<Class>()); })
