#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <unicode/brkiter.h>

#include "platform/appkit/text/font.h"

namespace vlm::appkit {

// What measuring needs of one laid-out paragraph.
struct ParagraphMetrics {
    std::uint32_t lineCount = 0;
    double widestLine = 0;  // points, trailing white space not counted
};

// Shapes one paragraph and fills lines greedily at the Unicode line-break opportunities.
// Trailing white space hangs past the edge; a piece too long for a line is cut between
// clusters; hard breaks inside the paragraph (VT, FF, NEL) start a new line. Reuses its
// buffers and break iterator between paragraphs, so one instance serves one thread.
class ParagraphLayouter {
public:
    // Throws std::runtime_error when the line-break rules cannot be loaded.
    ParagraphLayouter();

    // `text` without its paragraph break. An empty paragraph is one empty line.
    ParagraphMetrics layout(std::u16string_view text, const Font& font, double lineWidth);
    // The code unit offset, within `text`, of the cluster boundary of line `line` (0-based,
    // past the last line means the last) nearest to `x` points from the line's start.
    std::size_t characterIndexAtPoint(std::u16string_view text, const Font& font, double lineWidth,
                                      std::uint32_t line, double x);
    // The code unit offset, within `text`, at which each line starts (the first is 0).
    std::vector<std::size_t> lineStarts(std::u16string_view text, const Font& font, double lineWidth);

private:
    ParagraphMetrics layoutLines(std::u16string_view text, const Font& font, double lineWidth,
                                 std::vector<std::size_t>* lineStarts);

    std::unique_ptr<icu::BreakIterator> breaker_;
    std::vector<std::int32_t> advances_;
    std::vector<std::uint8_t> clusterStarts_;
    std::vector<std::int64_t> offsets_;  // pen position before each code unit, font units
};

}  // namespace vlm::appkit
