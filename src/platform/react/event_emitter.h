#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/react/native_module.h"

namespace vlm::react {

// A module that sends events to the JavaScript side. The JavaScript side counts listeners
// through addListener and removeListeners; the first listener starts the module's
// observation, the last one gone stops it. Events may be sent from any thread; while
// nobody listens they are dropped with a warning.
class EventEmitterModule : public NativeModule {
public:
    virtual std::vector<std::string> supportedEvents() const = 0;
    virtual void startObserving() {}
    virtual void stopObserving() {}

    // Called on the module's queue.
    void addListener(const std::string& eventName);
    void removeListeners(int count);
    int listenerCount() const { return listenerCount_.load(); }

    void sendEventWithName(const std::string& name, const foundation::Value& body);

private:
    std::atomic<int> listenerCount_{0};
};

}  // namespace vlm::react
