#pragma once

#include <memory>

#include "platform/foundation/value.h"

namespace vlm::appkit {
class Color;
}

namespace vlm::react {

// A colour as the JavaScript side passes it in a style: a processed colour number
// (0xAARRGGBB), a "#RRGGBB" or "#RRGGBBAA" text, or the name of a system colour ("labelColor"),
// which follows the appearance. Null for anything else.
std::shared_ptr<const appkit::Color> colorFromStyleValue(const foundation::Value& value);

}  // namespace vlm::react
