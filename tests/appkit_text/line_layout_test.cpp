// A line as it is shown: the bidirectional algorithm's runs in visual order, each shaped in
// its own direction, the caret's gaps, natural alignment and tab stops.
#include "platform/appkit/text/line_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/appkit/text/bidi_runs.h"

namespace vlm::appkit {
namespace {

const Font& font() { return *Font::systemFontOfSize(13); }

// The indices the caret visits going right from the line's left edge.
std::vector<std::size_t> walkRight(const LineLayout& line) {
    std::size_t start = line.indexForOffset(-1000, line.length());
    std::vector<std::size_t> visited{start};
    for (auto i = line.visualNeighbour(start, true, line.length()); i; i = line.visualNeighbour(*i, true, line.length()))
        visited.push_back(*i);
    return visited;
}

TEST(LineLayoutTest, LatinTextIsOneRunPlacedAsTheFaceShapesIt) {
    const std::u16string text = u"Typing office hours";
    LineLayout line(text, font(), false);
    std::vector<FontFace::Glyph> shaped;
    font().face().shapeGlyphs(text, shaped);
    ASSERT_EQ(line.runs().size(), 1u);
    ASSERT_EQ(line.runs()[0].glyphs.size(), shaped.size());
    double pen = 0;
    for (std::size_t g = 0; g < shaped.size(); ++g) {
        EXPECT_EQ(line.runs()[0].glyphs[g].id, shaped[g].id);
        EXPECT_EQ(line.runs()[0].glyphs[g].x, pen + shaped[g].xOffset * font().scale());
        pen += shaped[g].xAdvance * font().scale();
    }
    EXPECT_DOUBLE_EQ(line.width(), font().widthOfString(text));
    EXPECT_EQ(line.caretOffset(0), 0);
    EXPECT_DOUBLE_EQ(line.caretOffset(6), font().widthOfString(u"Typing"));
    std::vector<std::size_t> walked = walkRight(line);
    EXPECT_TRUE(std::is_sorted(walked.begin(), walked.end()));
    EXPECT_EQ(walked.back(), text.size());
    EXPECT_EQ(line.alignmentOffset(300), 0);
}

TEST(LineLayoutTest, RunsOfTheOtherDirectionAreReorderedAndEveryIndexIsReachedOnce) {
    // a b c ' ' | ALEF BET GIMEL shown right to left | ' ' d e f
    const std::u16string text = u"abc \u05D0\u05D1\u05D2 def";
    EXPECT_EQ(visualRuns(text, false),
              (std::vector<BidiRun>{{0, 4, false}, {4, 7, true}, {7, 11, false}}));
    LineLayout line(text, font(), false);
    EXPECT_EQ(walkRight(line), (std::vector<std::size_t>{0, 1, 2, 3, 4, 6, 5, 7, 8, 9, 10, 11}));
    // The Hebrew run reads right to left: its first letter is its rightmost.
    EXPECT_GT(line.caretOffset(5), line.caretOffset(6));
    EXPECT_LT(line.caretOffset(4), line.caretOffset(7));
    // Selecting the space and the first Hebrew letter covers two separate spans.
    EXPECT_EQ(line.spansForRange(3, 5).size(), 2u);
    EXPECT_EQ(line.spansForRange(4, 7).size(), 1u);
}

TEST(LineLayoutTest, ARightToLeftParagraphEndsAtTheRightAndItsCaretStartsThere) {
    const std::u16string text = u"\u05E9\u05DC\u05D5\u05DD world";
    EXPECT_TRUE(isRightToLeftParagraph(text));
    EXPECT_TRUE(isRightToLeftParagraph(std::u16string_view(u"123 \u05E9")));
    EXPECT_FALSE(isRightToLeftParagraph(std::u16string_view(u"123 abc \u05E9")));
    EXPECT_FALSE(isRightToLeftParagraph(std::u16string_view(u"")));
    LineLayout line(text, font(), true);
    EXPECT_DOUBLE_EQ(line.alignmentOffset(300), 300 - line.width());
    EXPECT_DOUBLE_EQ(line.caretOffset(0), line.width());
    // Going left from the start moves into the Hebrew word, in reading order.
    EXPECT_EQ(line.visualNeighbour(0, false, text.size()), std::optional<std::size_t>(1));
    EXPECT_EQ(line.visualNeighbour(0, true, text.size()), std::nullopt);
    std::vector<std::size_t> walked = walkRight(line);
    EXPECT_EQ(std::set<std::size_t>(walked.begin(), walked.end()).size(), text.size() + 1);
}

TEST(LineLayoutTest, ArabicLettersJoinInsideAMixedLine) {
    const std::u16string arabic = u"\u0633\u0644\u0627\u0645";  // seen, lam-alef, meem
    auto glyphIds = [](const LineLayout& line) {
        std::vector<std::uint32_t> ids;
        for (const auto& run : line.runs())
            for (const auto& g : run.glyphs) ids.push_back(g.id);
        return ids;
    };
    std::vector<std::uint32_t> joined = glyphIds(LineLayout(arabic, font(), true));
    std::vector<std::uint32_t> isolated;
    for (char16_t c : arabic) {
        auto one = glyphIds(LineLayout(std::u16string(1, c), font(), true));
        isolated.insert(isolated.begin(), one.begin(), one.end());  // shown right to left
    }
    EXPECT_NE(joined, isolated);
    std::vector<std::uint32_t> mixed = glyphIds(LineLayout(u"Hello " + arabic, font(), false));
    ASSERT_GE(mixed.size(), joined.size());
    EXPECT_TRUE(std::equal(joined.begin(), joined.end(), mixed.end() - static_cast<long>(joined.size())));
}

TEST(LineLayoutTest, TabsAdvanceToTheNextDefaultStop) {
    LineLayout line(u"a\tb\t\tc", font(), false);
    EXPECT_DOUBLE_EQ(line.caretOffset(2), 28);
    EXPECT_DOUBLE_EQ(line.caretOffset(4), 56);
    EXPECT_DOUBLE_EQ(line.caretOffset(5), 84);
    EXPECT_DOUBLE_EQ(LineLayout(u"\t", font(), false).width(), 28);
    for (const auto& run : line.runs()) EXPECT_EQ(run.glyphs.size(), 3u) << "tabs draw nothing";
}

}  // namespace
}  // namespace vlm::appkit
