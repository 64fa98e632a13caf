#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace vlm::appkit {

// Words as the Unicode word-break rules (ICU) find them: a word is a segment of letters,
// numbers or ideographs; white space and punctuation lie between words.

// The end of the word the index is in or, between words, of the next one; nothing when no
// word follows.
std::optional<std::size_t> nextWordEnd(std::u16string_view text, std::size_t index);
// The start of the word the index is in (past its start) or, between words, of the one
// before; nothing when no word comes before.
std::optional<std::size_t> previousWordStart(std::u16string_view text, std::size_t index);

// The segment a double-click at `index` selects: the word that begins or ends there (the
// one after it first), else the segment between words that holds it.
struct WordSpan {
    std::size_t start = 0;
    std::size_t end = 0;
};
WordSpan wordAt(std::u16string_view text, std::size_t index);

}  // namespace vlm::appkit
