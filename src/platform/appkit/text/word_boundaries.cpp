/*
 * Finds word ends, word starts and double-click spans in UTF-16 text using ICU's word break rules.
 * Each of the three functions wraps the text in a WordIterator, which points a per-thread,
 * root-locale break iterator at it. They then walk boundaries with following and preceding, and
 * use each segment's rule status to tell words from the spaces and punctuation between them. When
 * the iterator cannot be set up, the functions return nothing, or an empty span at the clamped
 * index.
 */
#include "platform/appkit/text/word_boundaries.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>

namespace vlm::appkit {

namespace {

// A word-break iterator over a text, one per thread, reused.
class WordIterator {
public:
    explicit WordIterator(std::u16string_view text) {
        UErrorCode status = U_ZERO_ERROR;
        // The UText reads the view's code units in place, so the text must outlive this object.
        utext_openUChars(&utext_, text.data(), static_cast<int64_t>(text.size()), &status);
        // Created once per thread on first use and kept for the thread's life; each WordIterator
        // only points it at new text with setText.
        thread_local std::unique_ptr<icu::BreakIterator> shared(
            [] {
                UErrorCode s = U_ZERO_ERROR;
                return icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), s);
            }());
        breaker_ = shared.get();
        // setText is skipped when creation or the UText open failed; ok_ then stays false and
        // every caller returns early.
        if (breaker_ && U_SUCCESS(status)) breaker_->setText(&utext_, status);
        ok_ = breaker_ && U_SUCCESS(status);
    }
    ~WordIterator() { utext_close(&utext_); }
    WordIterator(const WordIterator&) = delete;
    WordIterator& operator=(const WordIterator&) = delete;

    bool ok() const { return ok_; }
    // The boundary after `index` and whether the segment it ends is a word; -1 at the end.
    int32_t following(std::size_t index, bool& word) {
        int32_t b = breaker_->following(static_cast<int32_t>(index));
        // A rule status of UBRK_WORD_NONE marks a segment of spaces or punctuation, and any other
        // status counts as a word; at DONE, word is false.
        word = b != icu::BreakIterator::DONE && breaker_->getRuleStatus() != UBRK_WORD_NONE;
        return b;
    }
    int32_t preceding(std::size_t index) { return breaker_->preceding(static_cast<int32_t>(index)); }

private:
    UText utext_ = UTEXT_INITIALIZER;
    icu::BreakIterator* breaker_ = nullptr;
    bool ok_ = false;
};

}  // namespace

std::optional<std::size_t> nextWordEnd(std::u16string_view text, std::size_t index) {
    WordIterator it(text);
    if (!it.ok()) return std::nullopt;
    bool word = false;
    // Returns the first boundary that closes a word segment. In "ab, cd" from index 2, the
    // boundaries at 3 and 4 close "," and the space and are passed; the boundary at 6 closes "cd"
    // and is returned.
    for (int32_t b = it.following(std::min(index, text.size()), word); b != icu::BreakIterator::DONE;
         b = it.following(static_cast<std::size_t>(b), word))
        if (word) return static_cast<std::size_t>(b);
    return std::nullopt;
}

std::optional<std::size_t> previousWordStart(std::u16string_view text, std::size_t index) {
    WordIterator it(text);
    if (!it.ok()) return std::nullopt;
    // At each earlier boundary it looks at the segment that starts there and returns the boundary
    // if that segment is a word. In "ab, cd" from 5, preceding gives 4, which starts "cd".
    // preceding(0) gives DONE, which ends the loop.
    for (int32_t b = it.preceding(std::min(index, text.size())); b != icu::BreakIterator::DONE && b >= 0;
         b = it.preceding(static_cast<std::size_t>(b))) {
        bool word = false;
        it.following(static_cast<std::size_t>(b), word);
        if (word) return static_cast<std::size_t>(b);
    }
    return std::nullopt;
}

WordSpan wordAt(std::u16string_view text, std::size_t index) {
    index = std::min(index, text.size());
    WordIterator it(text);
    if (!it.ok() || text.empty()) return {index, index};
    auto segmentBefore = [&](std::size_t at, bool& word) {
        int32_t b = it.preceding(at);
        std::size_t start = b == icu::BreakIterator::DONE ? 0 : static_cast<std::size_t>(b);
        it.following(start, word);
        return start;
    };
    bool word = false;
    // At the text's end there is no segment to the right, so the span runs from the start of the
    // last segment to the end.
    if (index == text.size()) return {segmentBefore(index, word), index};
    // The segment holding the index: from the last boundary at or before it.
    std::size_t start = segmentBefore(index + 1, word);
    int32_t b = it.following(start, word);
    std::size_t end = b == icu::BreakIterator::DONE ? text.size() : static_cast<std::size_t>(b);
    // A click exactly at the start of a gap that follows a word selects that word. In "ab cd",
    // index 2 gives [0, 2) rather than the space [2, 3).
    if (start == index && index > 0 && !word) {
        bool wordBefore = false;
        std::size_t previous = segmentBefore(index, wordBefore);
        if (wordBefore) return {previous, index};
    }
    return {start, end};
}

}  // namespace vlm::appkit
