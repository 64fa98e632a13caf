#pragma once

#include <functional>

namespace vlm::dispatch {

using Task = std::function<void()>;

// Something tasks can be posted to: the main queue or a serial queue.
class Queue {
public:
    virtual ~Queue() = default;
    virtual void async(Task task) = 0;
    // True when nothing is queued or running.
    virtual bool isIdle() const = 0;
};

}  // namespace vlm::dispatch
