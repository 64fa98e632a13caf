#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

namespace vlm::foundation {

// Compact JSON text of a value (no spaces, no line breaks). Doubles keep a fraction or an
// exponent so that they read back as doubles; non-finite doubles become null.
std::string toJson(const Value& value);

// Parses UTF-8 JSON text; any top-level value is accepted. Nothing on malformed input.
std::optional<Value> parseJson(std::string_view text);

}  // namespace vlm::foundation
