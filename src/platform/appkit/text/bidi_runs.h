#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace vlm::appkit {

class ParagraphText;

// The Unicode bidirectional algorithm as layout needs it (ICU's ubidi): a paragraph's base
// direction and the runs of a line in the order they are shown.

// Whether the paragraph reads right to left: its first strong character (L, R or AL) is R
// or AL; a paragraph without one reads left to right. Reads only up to that character.
bool isRightToLeftParagraph(const ParagraphText& paragraph);
bool isRightToLeftParagraph(std::u16string_view text);

// Whether the text holds anything the algorithm could reorder in a left-to-right paragraph:
// a right-to-left or Arabic-number character, or an explicit embedding, override or isolate.
bool needsReordering(std::u16string_view text);

// A directional run of a line: code units [start, end) of the line.
struct BidiRun {
    std::size_t start = 0;
    std::size_t end = 0;
    bool rightToLeft = false;
    friend bool operator==(const BidiRun&, const BidiRun&) = default;
};

// The runs of one line (without its paragraph break) in visual order, left to right,
// resolved in a paragraph of the given direction. Trailing white space takes the
// paragraph's direction (rule L1). Left-to-right text in a left-to-right paragraph is one
// run, found without running the algorithm.
std::vector<BidiRun> visualRuns(std::u16string_view line, bool paragraphRightToLeft);

}  // namespace vlm::appkit
