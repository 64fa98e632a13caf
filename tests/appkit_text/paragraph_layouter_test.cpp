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

// Re-breaking after an edit may be given only the paragraph's beginning: when the lines do not
// settle within it, it says so and changes nothing, and given the whole it finishes the job.
TEST(ParagraphLayouterTest, RelayoutFromPartOfTheTextSaysWhenItNeedsMore) {
    ParagraphLayouter layouter;
    auto font = Font::systemFontOfSize(13);
    std::u16string text;
    for (int i = 0; i < 200; ++i) text += u"some words ";
    const auto lines = layouter.lines(text, *font, 150);

    // A word added at the start pushes a word onto every following line: nothing settles.
    std::u16string edited = u"more " + text;
    const ParagraphEdit edit{0, 0, 5};
    LineTable kept(lines, text.size());
    EXPECT_FALSE(layouter.relayout(std::u16string_view(edited).substr(0, 300), edited.size(), *font, 150, kept, edit));
    EXPECT_EQ(linesIn(kept), lines);
    ASSERT_TRUE(layouter.relayout(edited, edited.size(), *font, 150, kept, edit));
    EXPECT_EQ(linesIn(kept), layouter.lines(edited, *font, 150));
    EXPECT_EQ(kept.textLength(), edited.size());

    // A letter added mid-line settles at once, well inside the part given.
    std::u16string typed = text.substr(0, 1000) + u"x" + text.substr(1000);
    kept = LineTable(lines, text.size());
    ASSERT_TRUE(layouter.relayout(std::u16string_view(typed).substr(0, 1400), typed.size(), *font, 150, kept,
                                  ParagraphEdit{1000, 1000, 1001}));
    EXPECT_EQ(linesIn(kept), layouter.lines(typed, *font, 150));
    EXPECT_EQ(kept.textLength(), typed.size());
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

}  // namespace
}  // namespace vlm::appkit
