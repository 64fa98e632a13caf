#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vlm::appkit {

// Paragraphs end at LF, CR, CR LF (one break), U+2028 and U+2029. A paragraph piece keeps its
// terminator, so concatenating the pieces gives back the text.

bool isParagraphBreak(char16_t c);

// Length in UTF-16 code units of the break that ends `paragraph` (0, 1 or 2).
std::size_t paragraphTerminatorLength(std::u16string_view paragraph);

// Splits `text` into paragraph pieces. With `endsText` the remainder after the last break is
// kept as a final piece even when empty (the last paragraph of a text always exists); without
// it, `text` must end with a break or be empty and no empty tail is produced.
std::vector<std::u16string> splitParagraphs(std::u16string_view text, bool endsText);

}  // namespace vlm::appkit
