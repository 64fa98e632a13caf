/*
 * Breaks runs of text in several fonts into lines. The runs are joined into one UTF-16 string that
 * remembers where each run starts, and each paragraph between hard breaks is walked with ICU's
 * line breaker. Every piece between two break opportunities goes to a LineBuilder, which measures
 * it run by run, wraps greedily, cuts a piece wider than a line between clusters and lets trailing
 * white space hang. Lines past maxLines are then dropped and the last kept one ends in an
 * ellipsis. Finally each line gets its top, height and baseline from the fonts on it, or from a
 * recorded font when it is empty.
 */
#include "platform/appkit/text/attributed_text_layout.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vlm::appkit {

namespace {

constexpr char16_t kEllipsis = u'\u2026';

// Any of these ends a paragraph; layOut treats CR followed by LF as one break.
bool isHardBreak(char16_t c) { return c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029'; }

// White space that hangs at a line end (no-break spaces do not).
bool hangs(char16_t c) {
    // Space and tab hang; other space separators hang unless they are one of the three no-break
    // spaces checked first, so U+3000 hangs but U+00A0 stays with its word.
    if (c == u' ' || c == u'\t') return true;
    if (c == u'\u00A0' || c == u'\u2007' || c == u'\u202F') return false;
    return u_charType(c) == U_SPACE_SEPARATOR;
}

// The line-break rules, loaded once per thread.
icu::BreakIterator& lineBreaker() {
    // Thread-local because a break iterator holds the text it walks and its position; each thread
    // creates its own on first use with the root locale, and a failure to create it throws
    // std::runtime_error out of layOut.
    thread_local std::unique_ptr<icu::BreakIterator> breaker = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> b(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !b)
            throw std::runtime_error(std::string("cannot load the line-break rules: ") + u_errorName(status));
        return b;
    }();
    return *breaker;
}

// The whole text with the run each code unit belongs to.
struct Joined {
    std::u16string text;
    std::vector<std::size_t> runStarts;  // offset of each run's first code unit
    std::vector<std::shared_ptr<const Font>> fonts;

    // upper_bound finds the first run starting after offset, so the run before it is the last one
    // starting at or before offset. runStarts[0] is 0, so this never underflows. With starts {0,
    // 3, 3} and text of size 5, offset 3 gives run 2, the non-empty one of the two sharing start
    // 3.
    std::size_t runAt(std::size_t offset) const {
        auto it = std::upper_bound(runStarts.begin(), runStarts.end(), offset);
        std::size_t run = static_cast<std::size_t>(it - runStarts.begin()) - 1;
        // Empty runs share their start with the next one: skip to the one that holds text.
        while (run + 1 < runStarts.size() && runStarts[run + 1] == runStarts[run]) ++run;
        return run;
    }
    // A run ends where the next begins; the last ends at the text's end.
    std::size_t runEnd(std::size_t run) const { return run + 1 < runStarts.size() ? runStarts[run + 1] : text.size(); }
};

// A stretch of one run, measured.
struct Segment {
    // Index into Joined::fonts and runStarts; start and end are offsets in the joined text.
    std::size_t run;
    std::size_t start;
    std::size_t end;
    double width;
};

class LineBuilder {
public:
    // Keeps a reference to joined, which must outlive the builder; with an infinite maxWidth no
    // piece ever wraps or gets cut.
    LineBuilder(const Joined& joined, double maxWidth) : joined_(joined), maxWidth_(maxWidth) {}

    // Places a piece between two break opportunities: [start, contentEnd) must fit, and
    // [contentEnd, end) is white space that may hang.
    void place(std::size_t start, std::size_t contentEnd, std::size_t end) {
        // The content is measured run by run, so a piece spanning two fonts is several segments.
        // The fit test uses x_, which already includes white space hung after the previous piece,
        // so that space counts once a word follows it. A piece that does not fit starts a new
        // line; only a piece too wide for an empty line is cut.
        auto content = segments(start, contentEnd);
        double contentWidth = 0;
        for (const auto& s : content) contentWidth += s.width;
        if (!current_.fragments.empty() && x_ + contentWidth > maxWidth_) finishLine();
        if (current_.fragments.empty() && contentWidth > maxWidth_) {
            placeCut(content);
        } else {
            for (const auto& s : content) append(s);
        }
        // The line's width is taken before its hanging white space is appended, so trailing spaces
        // never widen it even though x_ moves past them.
        current_.width = x_;
        for (const auto& s : segments(contentEnd, end)) append(s);
    }

    // Ends the paragraph; an empty one is a line of its own, as tall as the font at `at`.
    void endParagraph(std::size_t at) {
        // at is clamped to the last code unit. An empty paragraph after a final hard break starts
        // at text.size(), which runAt would map to a trailing empty run; the clamp gives the run
        // holding the break instead. For "ab\n" with runs starting at {0, 3}, the last line is
        // empty and takes run 0's font.
        if (current_.fragments.empty()) emptyLineFont_ = joined_.fonts[joined_.runAt(std::min(at, lastOffset()))];
        finishLine();
    }

    std::vector<AttributedTextLayout::Line> takeLines() { return std::move(lines_); }
    // For each line, the font that gives an empty line its height (null for the others).
    std::vector<std::shared_ptr<const Font>> takeEmptyLineFonts() { return std::move(emptyLineFonts_); }

    // Each call sees only the text of one segment, so nothing is measured across a change of run.
    static double widthOf(std::u16string_view text, const Font& font) { return font.widthOfString(text); }

private:
    std::size_t lastOffset() const { return joined_.text.empty() ? 0 : joined_.text.size() - 1; }

    // An empty range yields no segments.
    std::vector<Segment> segments(std::size_t start, std::size_t end) const {
        std::vector<Segment> out;
        while (start < end) {
            std::size_t run = joined_.runAt(start);
            std::size_t stop = std::min(end, joined_.runEnd(run));
            std::u16string_view text(joined_.text.data() + start, stop - start);
            out.push_back({run, start, stop, widthOf(text, *joined_.fonts[run])});
            start = stop;
        }
        return out;
    }

    void append(const Segment& s) {
        // Empty segments add no fragment, so a line without fragments is what marks an empty line.
        if (s.start == s.end) return;
        AttributedTextLayout::Fragment f;
        f.run = s.run;
        f.text = joined_.text.substr(s.start, s.end - s.start);
        f.font = joined_.fonts[s.run];
        f.x = x_;
        f.width = s.width;
        x_ += s.width;
        current_.fragments.push_back(std::move(f));
    }

    // A piece wider than a whole line: cut between clusters, at least one cluster a line.
    void placeCut(const std::vector<Segment>& content) {
        // The shaper's output is read here as one advance in font units and one cluster-start flag
        // per code unit; advances times font.scale() give points.
        std::vector<std::int32_t> advances;
        std::vector<std::uint8_t> clusterStarts;
        for (const auto& s : content) {
            const Font& font = *joined_.fonts[s.run];
            std::u16string_view text(joined_.text.data() + s.start, s.end - s.start);
            font.face().shape(text, advances, clusterStarts);
            std::size_t from = 0;
            double width = 0;
            // i runs one past the end so the final cluster is closed too; each boundary closes the
            // cluster begun at the nearest flagged unit before it, but not before from.
            for (std::size_t i = 0; i <= text.size(); ++i) {
                bool boundary = i == text.size() || clusterStarts[i];
                if (!boundary) continue;
                // The cluster that ends at i: [clusterBegin, i).
                if (i > from) {
                    std::size_t clusterBegin = i - 1;
                    while (clusterBegin > from && !clusterStarts[clusterBegin]) --clusterBegin;
                    double clusterWidth = 0;
                    for (std::size_t k = clusterBegin; k < i; ++k) clusterWidth += advances[k] * font.scale();
                    // A cluster that would overflow still goes on a line that holds nothing else,
                    // so every line takes at least one cluster and the loop always advances. With
                    // maxWidth 10 and clusters of 4, 4, 4 on an empty line, 4 and 8 fit and 12
                    // does not: the first two end the line, and the third starts the next one at
                    // width 4.
                    bool lineHasText = !current_.fragments.empty() || clusterBegin > from;
                    if (lineHasText && x_ + width + clusterWidth > maxWidth_) {
                        appendRaw(s.run, s.start + from, s.start + clusterBegin, width);
                        current_.width = x_;
                        finishLine();
                        from = clusterBegin;
                        width = 0;
                    }
                    width += clusterWidth;
                }
            }
            // What remains of the segment stays on the open line, where the next segment or piece
            // continues.
            appendRaw(s.run, s.start + from, s.end, width);
        }
    }

    void appendRaw(std::size_t run, std::size_t start, std::size_t end, double width) {
        if (start < end) append(Segment{run, start, end, width});
    }

    void finishLine() {
        // Each finished line pushes one entry to emptyLineFonts_, keeping it index for index with
        // lines_; only an empty line gets the recorded font.
        AttributedTextLayout::Line line = std::move(current_);
        if (line.fragments.empty()) line.width = 0;
        emptyLineFonts_.push_back(line.fragments.empty() ? std::move(emptyLineFont_) : nullptr);
        emptyLineFont_.reset();
        lines_.push_back(std::move(line));
        current_ = {};
        x_ = 0;
    }

    const Joined& joined_;
    double maxWidth_;
    double x_ = 0;
    AttributedTextLayout::Line current_;
    std::vector<AttributedTextLayout::Line> lines_;
    std::shared_ptr<const Font> emptyLineFont_;
    std::vector<std::shared_ptr<const Font>> emptyLineFonts_;
};

// Cuts the last line so that an ellipsis fits after it within `maxWidth`, and appends it.
void endWithEllipsis(AttributedTextLayout::Line& line, const std::shared_ptr<const Font>& fallbackFont, double maxWidth) {
    // The ellipsis takes the font of the last fragment as laid out, chosen before any trimming, or
    // the fallback on an empty line.
    auto font = line.fragments.empty() ? fallbackFont : line.fragments.back().font;
    std::u16string ellipsis(1, kEllipsis);
    double ellipsisWidth = LineBuilder::widthOf(ellipsis, *font);
    // Strips hanging white space from the end, dropping fragments it empties, so the ellipsis
    // follows visible text.
    auto trim = [&] {
        while (!line.fragments.empty()) {
            auto& f = line.fragments.back();
            while (!f.text.empty() && hangs(f.text.back())) f.text.pop_back();
            if (!f.text.empty()) break;
            line.fragments.pop_back();
        }
    };
    // Only the last fragment changes, so only its width is measured again; its right edge is the
    // line's width.
    auto measure = [&] {
        if (line.fragments.empty()) return 0.0;
        auto& f = line.fragments.back();
        f.width = LineBuilder::widthOf(f.text, *f.font);
        return f.x + f.width;
    };
    trim();
    double width = measure();
    // Drops one cluster at a time from the end until the text plus the ellipsis fit; if every
    // fragment goes, the ellipsis stands alone at 0 even when it is wider than maxWidth.
    while (!line.fragments.empty() && width + ellipsisWidth > maxWidth) {
        auto& f = line.fragments.back();
        std::vector<std::int32_t> advances;
        std::vector<std::uint8_t> clusterStarts;
        f.font->face().shape(f.text, advances, clusterStarts);
        // Scans back from the last code unit to the start of its cluster, so a surrogate pair or
        // combining sequence is removed whole.
        std::size_t cut = f.text.size() - 1;
        while (cut > 0 && !clusterStarts[cut]) --cut;
        f.text.resize(cut);
        if (f.text.empty()) line.fragments.pop_back();
        trim();
        width = measure();
    }
    AttributedTextLayout::Fragment e;
    // The ellipsis belongs to the run of the last remaining fragment, or to run 0 when none is
    // left.
    e.run = line.fragments.empty() ? 0 : line.fragments.back().run;
    e.text = ellipsis;
    e.font = font;
    e.x = width;
    e.width = ellipsisWidth;
    line.fragments.push_back(std::move(e));
    line.width = width + ellipsisWidth;
}

}  // namespace

AttributedTextLayout AttributedTextLayout::layOut(const std::vector<TextRun>& runs, const Options& options) {
    AttributedTextLayout layout;
    Joined joined;
    for (const auto& run : runs) {
        // The start is pushed before the text grows, so an empty run shares its start with the
        // next run.
        joined.runStarts.push_back(joined.text.size());
        joined.text += run.text;
        // A run without a font gets the system font of the default size, so fonts never holds
        // null.
        joined.fonts.push_back(run.font ? run.font : Font::systemFontOfSize(Font::kDefaultSystemFontSize));
    }
    // No text at all gives no lines and zero width and height, while text of only "\n" gives two
    // empty lines.
    if (joined.text.empty()) return layout;
    // NaN also fails the >= test, so negative, NaN and infinite widths all mean no limit.
    double maxWidth = options.maxWidth >= 0 && std::isfinite(options.maxWidth) ? options.maxWidth : INFINITY;

    LineBuilder builder(joined, maxWidth);
    icu::BreakIterator& breaker = lineBreaker();
    const std::u16string& text = joined.text;
    std::size_t paragraphStart = 0;
    // The <= lets a paragraph start at text.size(), so text ending in a hard break gets a final
    // empty line.
    while (paragraphStart <= text.size()) {
        std::size_t paragraphEnd = paragraphStart;
        while (paragraphEnd < text.size() && !isHardBreak(text[paragraphEnd])) ++paragraphEnd;
        std::size_t length = paragraphEnd - paragraphStart;
        if (length > 0) {
            UErrorCode status = U_ZERO_ERROR;
            // The UText wraps the paragraph's code units in place, so the break positions are
            // relative to paragraphStart.
            UText* ut = utext_openUChars(nullptr, text.data() + paragraphStart, static_cast<int64_t>(length), &status);
            breaker.setText(ut, status);
            std::size_t start = 0;
            for (int32_t b = breaker.next(); b != icu::BreakIterator::DONE; b = breaker.next()) {
                std::size_t end = static_cast<std::size_t>(b);
                std::size_t contentEnd = end;
                while (contentEnd > start && hangs(text[paragraphStart + contentEnd - 1])) --contentEnd;
                builder.place(paragraphStart + start, paragraphStart + contentEnd, paragraphStart + end);
                start = end;
            }
            // Gives the breaker empty text before the UText is closed, so the thread-local
            // iterator keeps nothing that points into this paragraph's text.
            breaker.setText(icu::UnicodeString());
            utext_close(ut);
        }
        // Every paragraph, empty or not, ends its line here, so each hard break starts a new line.
        builder.endParagraph(paragraphStart);
        if (paragraphEnd >= text.size()) break;
        // CR LF is one break.
        paragraphStart = paragraphEnd + (text[paragraphEnd] == u'\r' && paragraphEnd + 1 < text.size() &&
                                                 text[paragraphEnd + 1] == u'\n'
                                             ? 2
                                             : 1);
    }
    auto emptyLineFonts = builder.takeEmptyLineFonts();
    layout.lines_ = builder.takeLines();

    // Lines are cut only when there are more than maxLines, and then the last kept line always
    // gets an ellipsis, even if its own text was complete.
    if (options.maxLines > 0 && layout.lines_.size() > options.maxLines) {
        layout.lines_.resize(options.maxLines);
        // An empty kept line has no fragment to lend its font, so it uses the font recorded for
        // it, or else the last run's font.
        const auto& lastFont = emptyLineFonts[options.maxLines - 1];
        endWithEllipsis(layout.lines_.back(), lastFont ? lastFont : joined.fonts.back(), maxWidth);
    }

    double top = 0;
    for (std::size_t i = 0; i < layout.lines_.size(); ++i) {
        Line& line = layout.lines_[i];
        double ascent = 0, descent = 0;
        // Ascent and descent are the maxima over the line's fonts, each starting from 0.
        auto measureFont = [&](const Font& font) {
            ascent = std::max(ascent, font.ascender());
            descent = std::max(descent, font.descender());
        };
        for (const auto& f : line.fragments) measureFont(*f.font);
        // An empty line has no fragments, so its height comes from the font recorded when its
        // paragraph ended.
        if (line.fragments.empty() && emptyLineFonts[i]) measureFont(*emptyLineFonts[i]);
        double natural = ascent + descent;
        line.top = top;
        if (options.lineHeight > 0 && std::isfinite(options.lineHeight)) {
            line.height = options.lineHeight;
            // A fixed line height centres the natural box: with lineHeight 20, ascent 12 and
            // descent 4, the natural height is 16 and the baseline is 2 + 12 = 14 below the top.
            line.baseline = (options.lineHeight - natural) / 2 + ascent;
        } else {
            line.height = natural;
            line.baseline = ascent;
        }
        top += line.height;
        // Line widths leave out hanging white space, so the layout's width does too.
        layout.width_ = std::max(layout.width_, line.width);
    }
    layout.height_ = top;
    return layout;
}

}  // namespace vlm::appkit
