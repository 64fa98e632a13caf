#pragma once

#include <string>
#include <string_view>

namespace vlm::foundation {

// The text without white space and line ends at either end, as the platform trims with its
// white-space-and-newline set: the Unicode space separators, the line and paragraph
// separators, the C0 controls tab to carriage return, and next line. Bytes that are not
// UTF-8 are never trimmed.
std::string trimmingWhitespaceAndNewlines(std::string_view text);

}  // namespace vlm::foundation
