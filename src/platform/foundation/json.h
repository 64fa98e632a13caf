#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

namespace vlm::foundation {

// Arrays and objects nested deeper than this make JSON text malformed: every reader of
// outside JSON (request lines, files, environment variables) refuses it, so no value from
// outside nests deeper than a few levels beyond it.
inline constexpr std::size_t kMaxJsonDepth = 512;

// Compact JSON text of a value (no spaces, no line breaks). Doubles keep a fraction or an
// exponent so that they read back as doubles; non-finite doubles become null; invalid
// UTF-8 in a text becomes U+FFFD. Any depth of nesting is written.
std::string toJson(const Value& value);

// Parses UTF-8 JSON text; any top-level value is accepted. Nothing on malformed input,
// which includes nesting deeper than kMaxJsonDepth and numbers out of a double's range.
std::optional<Value> parseJson(std::string_view text);

// Reads JSON text whose top level is an object member by member, so that one member whose
// key or value cannot be read (nested too deep, a number out of range, invalid UTF-8) is
// left out, and counted, while the others are kept. Nothing when the text is not an object
// with well-formed member boundaries (a truncated file, another top-level value).
struct JsonObjectMembers {
    Dictionary members;
    std::size_t unreadable = 0;
};
std::optional<JsonObjectMembers> parseJsonObjectMembers(std::string_view text);

}  // namespace vlm::foundation
