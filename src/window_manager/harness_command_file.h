#pragma once

#include <string>

#include "platform/foundation/value.h"

namespace vlm::window_manager {

// The harness command file at path as the JavaScript side receives it: its top-level JSON
// object, or null for anything else (absent, not a regular file, planted in a shared folder
// by another user, too large, malformed, nested too deep, not an object). The text may be
// UTF-8, UTF-16 or UTF-32, as JSON readers accept.
foundation::Value readHarnessCommandFile(const std::string& path);

}  // namespace vlm::window_manager
