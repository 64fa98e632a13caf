#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <unicode/brkiter.h>

#include "platform/appkit/text/condensed_text.h"
#include "platform/appkit/text/font.h"
#include "platform/appkit/text/line_table.h"
#include "platform/appkit/text/paragraph_lines.h"
#include "platform/appkit/text/paragraph_text.h"
#include "platform/appkit/text/piece_shaper.h"

namespace vlm::appkit {

// What measuring needs of one laid-out paragraph.
struct ParagraphMetrics {
    std::uint32_t lineCount = 0;
    double widestLine = 0;  // points, trailing white space not counted
};

// Fills lines greedily at the Unicode line-break opportunities. Each piece between two
// opportunities is shaped on its own (its hanging white space measured space by space), so
// where a line ends depends only on the text from its start; that lets an edit re-break
// from the line before it and stop as soon as a line starts where an old one did, and long
// runs of spaces cost nothing to pass over. Trailing white space hangs past the edge (a tab
// reaching the next default tab stop from where it begins in its line); a piece
// too long for a line is cut between clusters; hard breaks inside the paragraph (VT, FF, NEL)
// start a new line. Reuses its buffers and break iterator between paragraphs, so one
// instance serves one thread.
class ParagraphLayouter {
public:
    // How far past an edit the text is read first to re-break it: a few lines usually settle
    // it; more is read only when they do not.
    static constexpr std::size_t kRelayoutReach = 2048;

    // Throws std::runtime_error when the line-break rules cannot be loaded.
    ParagraphLayouter();

    // `text` without its paragraph break. An empty paragraph is one empty line.
    ParagraphMetrics layout(std::u16string_view text, const Font& font, double lineWidth);
    std::vector<ParagraphLine> lines(std::u16string_view text, const Font& font, double lineWidth);
    // The same for the first `length` code units of a paragraph (all but its break).
    std::vector<ParagraphLine> lines(const ParagraphText& text, std::size_t length, const Font& font,
                                     double lineWidth);
    // Brings `lines`, laid out for the paragraph before `edit` at the same font and width, up
    // to date with the paragraph after it (`length` code units without its break): the same
    // lines a fresh layout gives, at the cost of the lines the edit moves.
    void relayout(const ParagraphText& text, std::size_t length, const Font& font, double lineWidth,
                  LineTable& lines, const ParagraphEdit& edit);

private:
    // How far past a break opportunity the break rules may look to settle it.
    static constexpr std::size_t kBreakLookahead = 64;

    enum class Outcome {
        Done,        // to the end, or until told to stop
        RanOut,      // the stretch of text ended before breaking was settled
        NeedsPlain,  // a condensed run of spaces is part of a piece's content
    };
    // Breaks `text` (which starts at a line start at a break opportunity), calling
    // `onLine(line, nextStart, nextCut)`, in paragraph offsets, as each line ends until it
    // answers false; the last line comes with a nextStart of npos.
    template <class OnLine>
    Outcome breakLines(const CondensedText& text, const Font& font, double lineWidth, OnLine&& onLine);

    std::unique_ptr<icu::BreakIterator> breaker_;
    PieceShaper shaper_;
};

}  // namespace vlm::appkit
