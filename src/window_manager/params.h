#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

// Readings of the loosely typed parameters the JavaScript side passes: a malformed entry
// reads as absent, so every caller falls back to its documented default.
namespace vlm::window_manager::params {

// The i-th argument of a call, null when it was not given.
const foundation::Value& argument(const foundation::Array& args, std::size_t index);

// The entry when it is a string.
std::optional<std::string> stringEntry(const foundation::Value& params, std::string_view key);

// A size in points: a number, or a text read for its leading decimal number. Anything
// that does not read as a finite size above zero takes the fallback, so that a window or
// popover is never empty or infinitely large.
double dimensionEntry(const foundation::Value& params, std::string_view key, double fallback);

// The value itself when it is a dictionary, else the empty dictionary.
foundation::Dictionary dictionaryOrEmpty(const foundation::Value& value);

}  // namespace vlm::window_manager::params
