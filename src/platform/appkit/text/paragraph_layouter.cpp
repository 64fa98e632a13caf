#include "platform/appkit/text/paragraph_layouter.h"

#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vlm::appkit {

namespace {

// White space that hangs at a line end: spaces that allow a break, tabs and the hard-break
// controls that sit inside a paragraph.
bool hangs(char16_t c) {
    if (c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == u'\u0085') return true;
    if (c == u'\u00A0' || c == u'\u2007' || c == u'\u202F') return false;  // no-break spaces
    return u_charType(c) == U_SPACE_SEPARATOR;
}

}  // namespace

ParagraphLayouter::ParagraphLayouter() {
    UErrorCode status = U_ZERO_ERROR;
    breaker_.reset(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !breaker_)
        throw std::runtime_error(std::string("cannot load the line-break rules: ") + u_errorName(status));
}

ParagraphMetrics ParagraphLayouter::layout(std::u16string_view text, const Font& font, double lineWidth) {
    return layoutLines(text, font, lineWidth, nullptr);
}

std::vector<std::size_t> ParagraphLayouter::lineStarts(std::u16string_view text, const Font& font, double lineWidth) {
    std::vector<std::size_t> starts;
    layoutLines(text, font, lineWidth, &starts);
    return starts;
}

std::size_t ParagraphLayouter::characterIndexAtPoint(std::u16string_view text, const Font& font, double lineWidth,
                                                     std::uint32_t line, double x) {
    std::vector<std::size_t> starts;
    layoutLines(text, font, lineWidth, &starts);
    std::size_t index = std::min<std::size_t>(line, starts.size() - 1);
    std::size_t start = starts[index];
    bool last = index + 1 == starts.size();
    // A wrapped line ends before the next line's first character.
    std::size_t end = last ? text.size() : std::max(start, starts[index + 1] - 1);
    std::size_t best = start;
    double bestDistance = std::abs(x);
    for (std::size_t i = start + 1; i <= end; ++i) {
        if (i < text.size() && !clusterStarts_[i]) continue;
        double distance = std::abs(static_cast<double>(offsets_[i] - offsets_[start]) * font.scale() - x);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

ParagraphMetrics ParagraphLayouter::layoutLines(std::u16string_view text, const Font& font, double lineWidth,
                                                std::vector<std::size_t>* lineStarts) {
    const std::size_t n = text.size();
    font.face().shape(text, advances_, clusterStarts_);
    offsets_.resize(n + 1);
    offsets_[0] = 0;
    for (std::size_t i = 0; i < n; ++i) offsets_[i + 1] = offsets_[i] + advances_[i];

    const double scale = font.scale();
    auto fits = [&](std::int64_t units) { return static_cast<double>(units) * scale <= lineWidth; };
    auto nextClusterBoundary = [&](std::size_t i, std::size_t limit) {
        do ++i;
        while (i < limit && !clusterStarts_[i]);
        return i;
    };

    std::uint32_t lines = 0;
    std::int64_t widest = 0;
    std::size_t lineStart = 0;       // first code unit of the current line
    std::size_t lineContentEnd = 0;  // end of the current line without hanging white space
    auto endLine = [&](std::size_t contentEnd) {
        if (lineStarts) lineStarts->push_back(lineStart);
        ++lines;
        widest = std::max(widest, offsets_[contentEnd] - offsets_[lineStart]);
    };

    // Adds the piece [start, end) between two break opportunities to the current line.
    auto addPiece = [&](std::size_t start, std::size_t end) {
        std::size_t contentEnd = end;
        while (contentEnd > start && hangs(text[contentEnd - 1])) --contentEnd;
        if (contentEnd == start) return;  // white space only: it hangs
        if (start > lineStart && !fits(offsets_[contentEnd] - offsets_[lineStart])) {
            endLine(lineContentEnd);
            lineStart = start;
        }
        // Too long even on a line of its own: cut it between clusters, keeping at least one
        // cluster per line so that narrow widths still make progress.
        while (!fits(offsets_[contentEnd] - offsets_[lineStart])) {
            std::size_t cut = nextClusterBoundary(lineStart, contentEnd);
            while (cut < contentEnd) {
                std::size_t next = nextClusterBoundary(cut, contentEnd);
                if (!fits(offsets_[next] - offsets_[lineStart])) break;
                cut = next;
            }
            if (cut >= contentEnd) break;  // a single cluster wider than the line
            endLine(cut);
            lineStart = cut;
        }
        lineContentEnd = contentEnd;
    };

    if (n > 0) {
        UErrorCode status = U_ZERO_ERROR;
        UText utext = UTEXT_INITIALIZER;
        utext_openUChars(&utext, text.data(), static_cast<int64_t>(n), &status);
        breaker_->setText(&utext, status);
        std::size_t pieceStart = 0;
        if (U_SUCCESS(status)) {
            for (int32_t b = breaker_->next(); b != icu::BreakIterator::DONE; b = breaker_->next()) {
                std::size_t end = static_cast<std::size_t>(b);
                addPiece(pieceStart, end);
                pieceStart = end;
                int32_t rule = breaker_->getRuleStatus();
                if (end < n && rule >= UBRK_LINE_HARD && rule < UBRK_LINE_HARD_LIMIT) {
                    endLine(lineContentEnd);
                    lineStart = lineContentEnd = end;
                }
            }
        }
        if (pieceStart < n) addPiece(pieceStart, n);  // only if the break rules failed
        utext_close(&utext);
    }
    endLine(lineContentEnd);
    return {lines, static_cast<double>(widest) * scale};
}

}  // namespace vlm::appkit
