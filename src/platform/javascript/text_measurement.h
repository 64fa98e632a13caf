#pragma once

#include <string>

#include "platform/foundation/value.h"

namespace vlm::javascript {

// `measureText`'s answer for a text spec (the Text view's properties) laid out at `maxWidth`
// (infinite, NaN or negative: no limit): {"width", "height", "lineCount"}, the size in
// points rounded up to whole points. A spec that is not an object measures as no text.
std::string measureTextJson(const foundation::Value& spec, double maxWidth);

}  // namespace vlm::javascript
