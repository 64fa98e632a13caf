#include "platform/appkit/text/paragraph_layouter.h"

#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace vlm::appkit {

namespace {

// White space that hangs at a line end: spaces that allow a break, tabs and the hard-break
// controls that sit inside a paragraph.
bool hangs(char16_t c) {
    if (c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == u'\u0085') return true;
    if (c == u'\u00A0' || c == u'\u2007' || c == u'\u202F') return false;  // no-break spaces
    return u_charType(c) == U_SPACE_SEPARATOR;
}

// Closes the break iterator's view of a text however breaking ends.
struct UTextCloser {
    UText* text;
    ~UTextCloser() { utext_close(text); }
};

}  // namespace

ParagraphLayouter::ParagraphLayouter() {
    UErrorCode status = U_ZERO_ERROR;
    breaker_.reset(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !breaker_)
        throw std::runtime_error(std::string("cannot load the line-break rules: ") + u_errorName(status));
}

ParagraphMetrics ParagraphLayouter::layout(std::u16string_view text, const Font& font, double lineWidth) {
    ParagraphMetrics m;
    breakLines(text, text.size(), font, lineWidth, 0, [&](const ParagraphLine& line, std::size_t, bool) {
        ++m.lineCount;
        m.widestLine = std::max(m.widestLine, line.width);
        return true;
    });
    return m;
}

std::vector<ParagraphLine> ParagraphLayouter::lines(std::u16string_view text, const Font& font, double lineWidth) {
    std::vector<ParagraphLine> out;
    breakLines(text, text.size(), font, lineWidth, 0, [&](const ParagraphLine& line, std::size_t, bool) {
        out.push_back(line);
        return true;
    });
    return out;
}

bool ParagraphLayouter::relayout(std::u16string_view text, std::size_t length, const Font& font, double lineWidth,
                                 LineTable& lines, const ParagraphEdit& edit) {
    // The line holding the edit's start; the one before it too, since the edit may let that
    // line take in what now begins the next. Breaking resumes at a break opportunity, so a
    // line that starts with a cut sends it further back.
    std::size_t k = lines.lineHolding(edit.start);
    if (k > 0) --k;
    while (k > 0 && lines.line(k).cut) --k;
    const std::size_t from = k < lines.size() ? lines.line(k).start : 0;

    // Once a line starts at a break opportunity past the edit where an old line started, the
    // rest is the old lines moved by the edit's length.
    std::vector<ParagraphLine> fresh;
    LineTable::Cursor old = lines.cursorAt(k);
    std::size_t resumeAt = lines.size(), resumeStart = length;
    bool enough = breakLines(text, length, font, lineWidth, from,
                             [&](const ParagraphLine& line, std::size_t nextStart, bool nextCut) {
        fresh.push_back(line);
        if (nextStart == std::string::npos || nextCut || nextStart < edit.newEnd) return true;
        std::size_t oldStart = nextStart - edit.newEnd + edit.oldEnd;
        while (!old.atEnd() && old.line().start < oldStart) old.next();
        if (old.atEnd() || old.line().start != oldStart || old.line().cut) return true;
        resumeAt = old.index();
        resumeStart = nextStart;
        return false;
    });
    if (!enough) return false;
    lines.replace(k, resumeAt - k, fresh, resumeStart);
    return true;
}

std::size_t ParagraphLayouter::characterIndexInLine(std::u16string_view line, std::size_t end, const Font& font,
                                                    double x) {
    std::vector<std::int32_t> advances;
    std::vector<std::uint8_t> clusterStarts;
    font.face().shape(line, advances, clusterStarts);
    end = std::min(end, line.size());
    std::size_t best = 0;
    double bestDistance = std::abs(x);
    std::int64_t pen = 0;
    for (std::size_t i = 0; i < end; ++i) {
        pen += advances[i];
        if (i + 1 < line.size() && !clusterStarts[i + 1]) continue;
        double distance = std::abs(static_cast<double>(pen) * font.scale() - x);
        if (distance < bestDistance) {
            best = i + 1;
            bestDistance = distance;
        }
    }
    return best;
}

template <class OnLine>
bool ParagraphLayouter::breakLines(std::u16string_view text, std::size_t length, const Font& font, double lineWidth,
                                   std::size_t from, OnLine&& onLine) {
    const std::size_t n = text.size();
    const bool partial = n < length;
    const double scale = font.scale();
    auto fits = [&](std::int64_t units) { return static_cast<double>(units) * scale <= lineWidth; };

    // The line being filled: where it starts, the width from its start to the end of the text
    // taken so far, and the width of its content without hanging white space.
    std::size_t lineStart = from;
    bool lineCut = false;
    std::int64_t run = 0;
    std::int64_t contentWidth = 0;
    bool stopped = false;
    auto endLine = [&](std::int64_t width, std::size_t nextStart, bool nextCut) {
        stopped = !onLine(ParagraphLine{lineStart, static_cast<double>(width) * scale, lineCut}, nextStart, nextCut);
        lineStart = nextStart;
        lineCut = nextCut;
        run = 0;
        contentWidth = 0;
    };

    // Adds the piece [start, end) between two break opportunities to the current line.
    auto addPiece = [&](std::size_t start, std::size_t end) {
        std::size_t contentEnd = end;
        while (contentEnd > start && hangs(text[contentEnd - 1])) --contentEnd;
        if (contentEnd == start) {  // white space only: it hangs unless content follows
            run += shaper_.shape(text.substr(start, end - start), font.sharedFace()).offsets.back();
            return;
        }
        const PieceShaper::Shape& shape = shaper_.shape(text.substr(start, end - start), font.sharedFace());
        auto at = [&](std::size_t i) { return shape.offsets[i - start]; };  // pen position in the piece
        auto nextCluster = [&](std::size_t i) {
            do ++i;
            while (i < contentEnd && !shape.clusterStarts[i - start]);
            return i;
        };
        if (start > lineStart && !fits(run + at(contentEnd))) {
            endLine(contentWidth, start, false);
            if (stopped) return;
        }
        // Too long even on a line of its own: cut it between clusters, keeping at least one
        // cluster per line so that narrow widths still make progress. After a cut the line
        // starts inside the piece, so `run` is the (negative) pen position of that start.
        while (!fits(run + at(contentEnd))) {
            std::size_t cut = nextCluster(lineStart);
            while (cut < contentEnd) {
                std::size_t next = nextCluster(cut);
                if (!fits(run + at(next))) break;
                cut = next;
            }
            if (cut >= contentEnd) break;  // a single cluster wider than the line
            endLine(run + at(cut), cut, true);
            if (stopped) return;
            run = -at(cut);
        }
        contentWidth = run + at(contentEnd);
        run += at(end);
    };

    if (from < n) {
        UErrorCode status = U_ZERO_ERROR;
        UText utext = UTEXT_INITIALIZER;
        utext_openUChars(&utext, text.data() + from, static_cast<int64_t>(n - from), &status);
        UTextCloser closer{&utext};
        breaker_->setText(&utext, status);
        std::size_t pieceStart = from;
        if (U_SUCCESS(status)) {
            for (int32_t b = breaker_->next(); b != icu::BreakIterator::DONE; b = breaker_->next()) {
                std::size_t end = from + static_cast<std::size_t>(b);
                if (partial && end + kBreakLookahead > n) return false;
                addPiece(pieceStart, end);
                if (stopped) return true;
                pieceStart = end;
                int32_t rule = breaker_->getRuleStatus();
                if (end < n && rule >= UBRK_LINE_HARD && rule < UBRK_LINE_HARD_LIMIT) {
                    endLine(contentWidth, end, false);
                    if (stopped) return true;
                }
            }
        }
        if (partial) return false;
        if (pieceStart < n) addPiece(pieceStart, n);  // only if the break rules failed
        if (stopped) return true;
    }
    if (partial) return false;
    endLine(contentWidth, std::string::npos, false);
    return true;
}

}  // namespace vlm::appkit
