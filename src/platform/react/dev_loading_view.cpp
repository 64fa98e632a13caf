/*
 * Holds a process-wide atomic on/off flag that any thread may read or set.
 */
#include "platform/react/dev_loading_view.h"

#include <atomic>

namespace vlm::react {

namespace {
std::atomic<bool> enabled{true};
}

void setDevLoadingViewEnabled(bool on) { enabled = on; }
bool isDevLoadingViewEnabled() { return enabled; }

}  // namespace vlm::react
