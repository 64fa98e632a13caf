#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vlm::foundation {

// UTF-8 to UTF-16; invalid bytes become U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);
// Strict UTF-8 to UTF-16: nothing when the bytes are not valid UTF-8.
std::optional<std::u16string> utf8ToUtf16Strict(std::string_view text);
// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);
// The same, appended to `out`: a run of ASCII costs a narrowing copy, so a long text converts
// at about the speed of copying it.
void appendUtf8(std::string& out, std::u16string_view text);

}  // namespace vlm::foundation
