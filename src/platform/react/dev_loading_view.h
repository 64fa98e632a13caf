#pragma once

namespace vlm::react {

// The framework's process-wide switch for its development loading indicator (the banner
// shown while a bundle loads). On by default.
void setDevLoadingViewEnabled(bool enabled);
bool isDevLoadingViewEnabled();

}  // namespace vlm::react
