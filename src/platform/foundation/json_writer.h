#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/value.h"

namespace vlm::foundation {

// Appends the compact JSON text of a value to `out`, straight from the value: no JSON tree
// is built on the way, and a long string is copied once, in runs. Doubles keep a fraction or
// an exponent so that they read back as doubles, non-finite ones become null, and each
// invalid UTF-8 sequence (its longest valid beginning) becomes one U+FFFD. Nesting is walked
// without recursion, so any depth is safe.
void appendJson(std::string& out, const Value& value);

// A JSON text in pieces for writing without copying its long strings: `text` holds it all but
// the contents of the long strings that need no escaping, each given as the view of the
// value's own string and the offset in `text` (between its quotes) where it belongs.
struct JsonPieces {
    struct Verbatim {
        std::size_t at;
        std::string_view content;
    };
    static constexpr std::size_t kVerbatimLength = 64 * 1024;

    std::string text;
    std::vector<Verbatim> verbatim;
};
// The views last as long as `value`.
void appendJson(JsonPieces& out, const Value& value);

// A string as a JSON string literal, quotes included.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace vlm::foundation
