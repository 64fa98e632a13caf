#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/value.h"

namespace vlm::foundation {

// Appends the compact JSON text of a value to `out`, straight from the value: no JSON tree
// is built on the way, and a long string is copied once, in runs. Doubles keep a fraction or
// an exponent so that they read back as doubles, non-finite ones become null, and each
// invalid UTF-8 sequence (its longest valid beginning) becomes one U+FFFD. Nesting is walked
// without recursion, so any depth is safe.
void appendJson(std::string& out, const Value& value);

// A string as a JSON string literal, quotes included.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace vlm::foundation
