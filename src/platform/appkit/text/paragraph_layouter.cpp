#include "platform/appkit/text/paragraph_layouter.h"

#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/appkit/text/tab_stops.h"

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
    breakLines(CondensedText(text), font, lineWidth, [&](const ParagraphLine& line, std::size_t, bool) {
        ++m.lineCount;
        m.widestLine = std::max(m.widestLine, line.width);
        return true;
    });
    return m;
}

std::vector<ParagraphLine> ParagraphLayouter::lines(std::u16string_view text, const Font& font, double lineWidth) {
    std::vector<ParagraphLine> out;
    breakLines(CondensedText(text), font, lineWidth, [&](const ParagraphLine& line, std::size_t, bool) {
        out.push_back(line);
        return true;
    });
    return out;
}

std::vector<ParagraphLine> ParagraphLayouter::lines(const ParagraphText& text, std::size_t length, const Font& font,
                                                    double lineWidth) {
    std::vector<ParagraphLine> out;
    for (bool condense : {true, false}) {
        out.clear();
        Outcome outcome = breakLines(CondensedText(text, length, 0, length, condense), font, lineWidth,
                                     [&](const ParagraphLine& line, std::size_t, bool) {
                                         out.push_back(line);
                                         return true;
                                     });
        if (outcome == Outcome::Done) break;
    }
    return out;
}

void ParagraphLayouter::relayout(const ParagraphText& text, std::size_t length, const Font& font, double lineWidth,
                                 LineTable& lines, const ParagraphEdit& edit) {
    // Where a line ends depends on the piece after it, which may run on over lines cut from
    // it: so breaking starts at the line before the one where the piece holding the edit's
    // line began, and, since it resumes at a break opportunity, before any cut.
    std::size_t k = lines.lineHolding(edit.start);
    while (k > 0 && lines.line(k).cut) --k;
    if (k > 0) --k;
    while (k > 0 && lines.line(k).cut) --k;
    const std::size_t from = k < lines.size() ? lines.line(k).start : 0;

    // Once a line starts at a break opportunity past the edit where an old line started, the
    // rest is the old lines moved by the edit's length. Most edits settle within a few lines,
    // so only that far is read at first, long runs of spaces standing as one.
    std::vector<ParagraphLine> fresh;
    std::size_t resumeAt = 0, resumeStart = 0;
    std::size_t reach = edit.newEnd + kRelayoutReach;
    for (bool condense = true;;) {
        fresh.clear();
        resumeAt = lines.size();
        resumeStart = length;
        LineTable::Cursor old = lines.cursorAt(k);
        Outcome outcome = breakLines(CondensedText(text, length, from, reach, condense), font, lineWidth,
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
        if (outcome == Outcome::Done) break;
        if (outcome == Outcome::NeedsPlain) condense = false;
        reach = length;
    }
    lines.replace(k, resumeAt - k, fresh, resumeStart);
}

template <class OnLine>
ParagraphLayouter::Outcome ParagraphLayouter::breakLines(const CondensedText& condensed, const Font& font,
                                                         double lineWidth, OnLine&& onLine) {
    const std::u16string_view text = condensed.view();
    const std::size_t n = text.size();
    const bool partial = !condensed.complete();
    const auto& face = font.sharedFace();
    const double scale = font.scale();
    auto fits = [&](std::int64_t units) { return static_cast<double>(units) * scale <= lineWidth; };

    // The line being filled: where it starts, the width from its start to the end of the text
    // taken so far, and the width of its content without hanging white space.
    std::size_t lineStart = 0;
    bool lineCut = false;
    std::int64_t run = 0;
    std::int64_t contentWidth = 0;
    Outcome outcome = Outcome::Done;
    bool stopped = false;
    auto endLine = [&](std::int64_t width, std::size_t nextStart, bool nextCut) {
        std::size_t next = nextStart == std::string::npos ? nextStart : condensed.original(nextStart);
        ParagraphLine line{condensed.original(lineStart), static_cast<double>(width) * scale, lineCut};
        stopped = !onLine(line, next, nextCut);
        lineStart = nextStart;
        lineCut = nextCut;
        run = 0;
        contentWidth = 0;
    };
    // Hanging white space, space by space, from `x` (the line's pen position where it
    // begins); a condensed run counts all its spaces, a tab goes to the next tab stop.
    const double tabInterval = kDefaultTabInterval / scale;
    auto hangingWidth = [&](std::size_t from, std::size_t to, std::int64_t x) {
        std::int64_t width = 0;
        for (std::size_t i = from; i < to; ++i) {
            std::int64_t advance =
                text[i] == u'\t' ? std::llround(nextTabStop(static_cast<double>(x + width), tabInterval, 1)) - (x + width)
                                 : shaper_.advanceOf(text[i], face);
            width += text[i] == u' ' ? advance * static_cast<std::int64_t>(condensed.spacesAt(i)) : advance;
        }
        return width;
    };

    // Adds the piece [start, end) between two break opportunities to the current line.
    auto addPiece = [&](std::size_t start, std::size_t end) {
        std::size_t contentEnd = end;
        while (contentEnd > start && hangs(text[contentEnd - 1])) --contentEnd;
        if (contentEnd == start) {  // white space only: it hangs unless content follows
            run += hangingWidth(contentEnd, end, run);
            return;
        }
        if (condensed.condensesIn(start, contentEnd)) {  // spaces held inside a piece are measured as they are
            outcome = Outcome::NeedsPlain;
            stopped = true;
            return;
        }
        const PieceShaper::Shape& shape = shaper_.shape(text.substr(start, contentEnd - start), face);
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
        run += at(contentEnd) + hangingWidth(contentEnd, end, run + at(contentEnd));
    };

    if (n > 0) {
        UErrorCode status = U_ZERO_ERROR;
        UText utext = UTEXT_INITIALIZER;
        utext_openUChars(&utext, text.data(), static_cast<int64_t>(n), &status);
        UTextCloser closer{&utext};
        breaker_->setText(&utext, status);
        std::size_t pieceStart = 0;
        if (U_SUCCESS(status)) {
            for (int32_t b = breaker_->next(); b != icu::BreakIterator::DONE; b = breaker_->next()) {
                std::size_t end = static_cast<std::size_t>(b);
                if (partial && end + kBreakLookahead > n) return Outcome::RanOut;
                addPiece(pieceStart, end);
                if (stopped) return outcome;
                pieceStart = end;
                int32_t rule = breaker_->getRuleStatus();
                if (end < n && rule >= UBRK_LINE_HARD && rule < UBRK_LINE_HARD_LIMIT) {
                    endLine(contentWidth, end, false);
                    if (stopped) return outcome;
                }
            }
        }
        if (partial) return Outcome::RanOut;
        if (pieceStart < n) addPiece(pieceStart, n);  // only if the break rules failed
        if (stopped) return outcome;
    }
    if (partial) return Outcome::RanOut;
    endLine(contentWidth, std::string::npos, false);
    return Outcome::Done;
}

}  // namespace vlm::appkit
