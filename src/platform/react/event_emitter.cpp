/*
 * Counts the JavaScript side's listeners for a module and sends its events through the bridge only
 * while that count is above zero. The first addListener starts observation, and the removal that
 * reaches zero stops it.
 */
#include "platform/react/event_emitter.h"

#include <cstdio>

#include "platform/react/bridge.h"

namespace vlm::react {

void EventEmitterModule::addListener(const std::string&) {
    // fetch_add returns the old count, so only the step from 0 to 1 starts observation.
    if (listenerCount_.fetch_add(1) == 0) startObserving();
}

void EventEmitterModule::removeListeners(int count) {
    for (int i = 0; i < count; ++i) {
        int before = listenerCount_.load();
        // Stops at zero, so surplus removals never drive the count negative.
        if (before <= 0) return;
        listenerCount_.store(before - 1);
        if (before == 1) stopObserving();
    }
}

void EventEmitterModule::sendEventWithName(const std::string& name, const foundation::Value& body) {
    auto bridge = this->bridge();
    if (!bridge || listenerCount_.load() == 0) {
        // The framework's own warning, not a line of the host's log.
        std::fprintf(stderr, "Sending `%s` with no listeners registered.\n", name.c_str());
        return;
    }
    bridge->dispatchModuleEvent(jsName(), name, body);
}

}  // namespace vlm::react
