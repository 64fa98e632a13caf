#include "platform/appkit/text/paragraph_layouter.h"

#include <gtest/gtest.h>

#include <string>

namespace vlm::appkit {
namespace {

std::vector<ParagraphLine> linesIn(const LineTable& table) {
    std::vector<ParagraphLine> lines;
    for (auto c = table.cursorAt(0); !c.atEnd(); c.next()) lines.push_back(c.line());
    return lines;
}

// Re-breaking after an edit reads the text a little past the edit first; when the lines do
// not settle there (a word added at the start pushes a word onto every following line), it
// reads on, and either way it gives the lines of a fresh layout.
TEST(ParagraphLayouterTest, RelayoutReadsOnWhenTheLinesDoNotSettleNearTheEdit) {
    ParagraphLayouter layouter;
    auto font = Font::systemFontOfSize(13);
    std::u16string text;
    for (int i = 0; i < 400; ++i) text += u"some words ";
    ASSERT_GT(text.size(), ParagraphLayouter::kRelayoutReach + 1000);
    ParagraphText paragraph{std::u16string(text)};
    LineTable kept(layouter.lines(text, *font, 150), text.size());

    paragraph.replace(0, 0, u"more ");
    layouter.relayout(paragraph, paragraph.size(), *font, 150, kept, ParagraphEdit{0, 0, 5});
    EXPECT_EQ(linesIn(kept), layouter.lines(paragraph.all(), *font, 150));
    EXPECT_EQ(kept.textLength(), paragraph.size());

    paragraph.replace(1000, 0, u"x");  // settles at once
    layouter.relayout(paragraph, paragraph.size(), *font, 150, kept, ParagraphEdit{1000, 1000, 1001});
    EXPECT_EQ(linesIn(kept), layouter.lines(paragraph.all(), *font, 150));
}

// Long runs of spaces are passed over without being read, and give the lines they give when
// read: between words, at the ends, after characters whose rules look across spaces, and
// held inside a piece by a character that may not start a line.
TEST(ParagraphLayouterTest, LongRunsOfSpacesBreakAsWhenReadOneByOne) {
    ParagraphLayouter layouter;
    auto font = Font::systemFontOfSize(13);
    const std::u16string spaces(300, u' ');
    const std::u16string texts[] = {
        spaces,
        u"word" + spaces + u"word",
        spaces + u"e" + spaces,
        u"(" + spaces + u"x",          // open punctuation: no break after it, spaces or not
        u"\u201C" + spaces + u"(x",   // a quotation mark before spaces and an opening one
        u"a" + spaces + u"!",         // '!' may not start a line: the spaces stay in the piece
        u"\u2014" + spaces + u"\u2014",
        u"\u200B" + spaces + u"b",
        u"x\t" + spaces + u"\v" + spaces + u"y",
    };
    for (double width : {0.0, 40.0, 400.0}) {
        for (const auto& text : texts) {
            SCOPED_TRACE(std::to_string(text.size()) + " code units at width " + std::to_string(width));
            ParagraphText paragraph{std::u16string(text)};
            ASSERT_FALSE(paragraph.longSpaceRuns().empty());
            EXPECT_EQ(layouter.lines(paragraph, paragraph.size(), *font, width),
                      layouter.lines(std::u16string_view(text), *font, width));
        }
    }
}

TEST(ParagraphLayouterTest, EditsFollowedByEditsAmountToOneChange) {
    struct Case {
        ParagraphEdit first, second, combined;
    };
    const Case cases[] = {
        {{10, 10, 11}, {11, 11, 12}, {10, 10, 12}},  // typing on
        {{10, 10, 11}, {10, 11, 10}, {10, 10, 10}},  // typed, then deleted
        {{10, 12, 10}, {3, 3, 5}, {3, 12, 12}},      // deleted, then typed earlier
        {{3, 3, 4}, {20, 22, 20}, {3, 21, 20}},      // two apart: what lies between counts as changed
    };
    for (const auto& c : cases) {
        ParagraphEdit got = c.first.followedBy(c.second);
        EXPECT_EQ(got.start, c.combined.start);
        EXPECT_EQ(got.oldEnd, c.combined.oldEnd);
        EXPECT_EQ(got.newEnd, c.combined.newEnd);
    }
}

// A tab reaches the next default tab stop from where it begins in its line, as the line is
// drawn: the width of what follows it does not depend on what comes before within a stop.
TEST(ParagraphLayouterTest, TabsAdvanceToTheNextTabStopOfTheirLine) {
    ParagraphLayouter layouter;
    auto font = Font::systemFontOfSize(13);
    const double b = font->widthOfString(u"b");
    EXPECT_NEAR(layouter.layout(u"a\tb", *font, 1000).widestLine, 28 + b, 0.01);
    EXPECT_NEAR(layouter.layout(u"abc\tb", *font, 1000).widestLine, 28 + b, 0.01);
    EXPECT_NEAR(layouter.layout(u"\t\tb", *font, 1000).widestLine, 56 + b, 0.01);
    // On the second line the stops count from that line's start.
    auto lines = layouter.lines(u"a\tb a\tb", *font, 28 + b + 10);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[1].width, 28 + b, 0.01);
}

}  // namespace
}  // namespace vlm::appkit
