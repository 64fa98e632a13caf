#include "platform/react/native_module.h"

#include "platform/dispatch/main_queue.h"

namespace vlm::react {

std::shared_ptr<dispatch::Queue> NativeModule::methodQueue() const {
    // The main queue lives as long as the process: a pointer that owns nothing.
    if (methodQueueIsMain()) return std::shared_ptr<dispatch::Queue>(std::shared_ptr<void>(), &dispatch::MainQueue::shared());
    return methodQueue_.lock();
}

}  // namespace vlm::react
