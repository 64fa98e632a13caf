/*
 * Finds a paragraph's base direction from its first strong character and splits a line into
 * directional runs in visual order with ICU's ubidi. visualRuns skips ICU when needsReordering
 * finds nothing that could move in a left-to-right paragraph. It falls back to one run in the
 * paragraph's direction when ICU fails or returns no runs.
 */
#include "platform/appkit/text/bidi_runs.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <memory>

#include "platform/appkit/text/paragraph_text.h"

namespace vlm::appkit {

namespace {

// Nothing below the Hebrew block is strong right to left or an explicit control.
constexpr char16_t kFirstRightToLeft = 0x0590;

// 1: right to left, 0: left to right, -1: not strong.
int strongDirection(UChar32 c) {
    switch (u_charDirection(c)) {
        case U_LEFT_TO_RIGHT: return 0;
        case U_RIGHT_TO_LEFT:
        case U_RIGHT_TO_LEFT_ARABIC: return 1;
        default: return -1;
    }
}

// Both overloads share this through an index accessor. A surrogate pair is read as one code point,
// while a lone surrogate is looked up as itself and is not strong.
template <class At>
bool firstStrongIsRightToLeft(std::size_t size, At&& at) {
    for (std::size_t i = 0; i < size; ++i) {
        char16_t unit = at(i);
        UChar32 c = unit;
        if (U16_IS_LEAD(unit) && i + 1 < size && U16_IS_TRAIL(at(i + 1))) {
            c = U16_GET_SUPPLEMENTARY(unit, at(i + 1));
            ++i;
        }
        int direction = strongDirection(c);
        if (direction >= 0) return direction == 1;
    }
    return false;
}

// Lets a unique_ptr close the UBiDi object on every return path.
struct BidiCloser {
    void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};

}  // namespace

bool isRightToLeftParagraph(const ParagraphText& paragraph) {
    return firstStrongIsRightToLeft(paragraph.size(), [&](std::size_t i) { return paragraph[i]; });
}

bool isRightToLeftParagraph(std::u16string_view text) {
    return firstStrongIsRightToLeft(text.size(), [&](std::size_t i) { return text[i]; });
}

bool needsReordering(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t unit = text[i];
        if (unit < kFirstRightToLeft) continue;
        UChar32 c = unit;
        // Lead surrogates lie above 0x0590, so supplementary right-to-left characters get past the
        // early skip and are combined here.
        if (U16_IS_LEAD(unit) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1])) c = U16_GET_SUPPLEMENTARY(unit, text[++i]);
        switch (u_charDirection(c)) {
            case U_RIGHT_TO_LEFT:
            case U_RIGHT_TO_LEFT_ARABIC:
            case U_ARABIC_NUMBER:
            case U_LEFT_TO_RIGHT_EMBEDDING:
            case U_LEFT_TO_RIGHT_OVERRIDE:
            case U_RIGHT_TO_LEFT_EMBEDDING:
            case U_RIGHT_TO_LEFT_OVERRIDE:
            case U_LEFT_TO_RIGHT_ISOLATE:
            case U_RIGHT_TO_LEFT_ISOLATE:
            case U_FIRST_STRONG_ISOLATE: return true;
            default: break;
        }
    }
    return false;
}

std::vector<BidiRun> visualRuns(std::u16string_view line, bool paragraphRightToLeft) {
    if (line.empty()) return {};
    if (!paragraphRightToLeft && !needsReordering(line)) return {BidiRun{0, line.size(), false}};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBiDi, BidiCloser> bidi(ubidi_open());
    std::vector<BidiRun> runs;
    if (bidi) {
        // The paragraph level comes from the argument rather than being detected, and
        // ubidi_setPara reads line in place, which outlives bidi here. In a left-to-right
        // paragraph, "ab " followed by two Hebrew letters yields [0, 3) left to right, then [3, 5)
        // right to left.
        ubidi_setPara(bidi.get(), line.data(), static_cast<int32_t>(line.size()),
                      paragraphRightToLeft ? UBIDI_RTL : UBIDI_LTR, nullptr, &status);
        int32_t count = U_SUCCESS(status) ? ubidi_countRuns(bidi.get(), &status) : 0;
        for (int32_t i = 0; U_SUCCESS(status) && i < count; ++i) {
            int32_t start = 0, length = 0;
            // start and length are logical offsets into line; the loop index gives the visual
            // order.
            UBiDiDirection direction = ubidi_getVisualRun(bidi.get(), i, &start, &length);
            runs.push_back(BidiRun{static_cast<std::size_t>(start), static_cast<std::size_t>(start + length),
                                   direction == UBIDI_RTL});
        }
    }
    // Should ICU fail, the line is still shown: one run in the paragraph's direction.
    if (!bidi || U_FAILURE(status) || runs.empty()) return {BidiRun{0, line.size(), paragraphRightToLeft}};
    return runs;
}

}  // namespace vlm::appkit
