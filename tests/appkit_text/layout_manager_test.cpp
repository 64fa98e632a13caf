/*
 * Tests line breaking in LayoutManager through TextStack, which wires storage to layout manager to
 * container the way a text view does. Results are read back through usedRectForTextContainer,
 * where used height divided by line height gives the line count, and through
 * enumerateLineFragmentsInRect. The cases cover paragraph separators, word wrapping with hanging
 * spaces, degenerate widths, line fragment padding, width and font changes, detached storage and
 * containers, and random edits whose incremental layout must equal a fresh layout of the same
 * text.
 */
#include "platform/appkit/text/layout_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "platform/appkit/text/text_storage.h"

namespace vlm::appkit {
namespace {

using foundation::kUnbounded;
using foundation::Rect;
using foundation::Size;

std::string narrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// A storage with one layout manager and one container, as a text view sets them up.
struct TextStack {
    std::shared_ptr<TextStorage> storage;
    std::shared_ptr<LayoutManager> layout = std::make_shared<LayoutManager>();
    std::shared_ptr<TextContainer> container;

    // The container gets the requested width and unbounded height, so all the text lays out into
    // this one container.
    explicit TextStack(std::u16string_view text, double width = kUnbounded, double padding = 0,
                       std::shared_ptr<const Font> font = Font::systemFontOfSize(13))
        : storage(std::make_shared<TextStorage>(text, std::move(font))),
          container(std::make_shared<TextContainer>(Size{width, kUnbounded})) {
        container->setLineFragmentPadding(padding);
        // The storage registers the layout manager and the layout manager takes the container, the
        // order a text view uses.
        storage->addLayoutManager(layout);
        layout->addTextContainer(container);
    }

    Rect used() { return layout->usedRectForTextContainer(*container); }
    double lineHeight() const { return storage->font()->lineHeight(); }
    // Yields a double, for example 48 / 16 = 3, which is compared against an int line count.
    double lines() { return used().size.height / lineHeight(); }
    void setWidth(double width) {
        // Resizes and then sends the change notice; FollowsWidthChangesBothWays shows that a bare
        // setSize is picked up too.
        container->setSize({width, kUnbounded});
        layout->textContainerChangedGeometry(*container);
    }
};

// Uses the same 13-point font TextStack defaults to, so these widths match the laid-out widths.
double widthOf(std::u16string_view text) { return Font::systemFontOfSize(13)->widthOfString(text); }

TEST(LayoutManagerTest, ParagraphBreaksGiveOneLineEach) {
    struct Case {
        std::u16string text;
        int lines;
    };
    // CR LF counts as one break ("a\r\nb" gives 2 lines), but "\n\r" is two breaks (3 lines). A
    // trailing break adds an empty last line, and empty text still takes one line.
    const Case cases[] = {
        {u"", 1},          {u"a", 1},          {u"a\n", 2},      {u"a\nb", 2},
        {u"a\rb", 2},      {u"a\r\nb", 2},     {u"a\r\n", 2},    {u"a\u2028b", 2},
        {u"a\u2029b", 2},  {u"\n\n", 3},       {u"\r\r\n", 3},   {u"\n\r", 3},
        {u"a\fb", 2},  // a hard break inside a paragraph
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(narrow(c.text));
        TextStack stack(c.text);
        Rect used = stack.used();
        EXPECT_EQ(used.origin, (foundation::Point{0, 0}));
        EXPECT_EQ(used.size.height, c.lines * stack.lineHeight());
    }
}

TEST(LayoutManagerTest, WrapsAtWordBoundariesAndTrailingSpacesHang) {
    struct Case {
        std::u16string text;
        double width;
        int lines;
        double widest;
    };
    // In the second case a width 0.01 short forces a break, and the widest line is the wider of
    // the two words because the space hangs. Ten a's at the width of "aaa" break 3+3+3+1, giving 4
    // lines; a leading "b " adds a fifth.
    const Case cases[] = {
        {u"hello world", widthOf(u"hello world"), 1, widthOf(u"hello world")},
        {u"hello world", widthOf(u"hello world") - 0.01, 2, std::max(widthOf(u"hello"), widthOf(u"world"))},
        // the spaces after "hello" neither wrap nor count toward its width
        {u"world        hello", widthOf(u"world"), 2, widthOf(u"world")},
        {u"world        ", widthOf(u"world"), 1, widthOf(u"world")},
        {u"aa aa aa", widthOf(u"aa aa"), 2, widthOf(u"aa aa")},
        // a word longer than the line is cut between characters
        {u"aaaaaaaaaa", widthOf(u"aaa"), 4, widthOf(u"aaa")},
        {u"b aaaaaaaaaa", widthOf(u"aaa"), 5, widthOf(u"aaa")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(narrow(c.text));
        TextStack stack(c.text, c.width);
        EXPECT_EQ(stack.lines(), c.lines);
        EXPECT_DOUBLE_EQ(stack.used().size.width, c.widest);
    }
}

TEST(LayoutManagerTest, NarrowOrDegenerateWidthsPutEachClusterOnItsOwnLine) {
    struct Case {
        std::u16string text;
        int clusters;
    };
    const Case cases[] = {
        {u"ab cd", 4},
        {u"e\u0301e\u0301", 2},            // base plus combining mark
        {u"\U0001F600\U0001F600", 2},      // surrogate pairs
        {u"x\xD800y\xDC00", 4},            // unpaired surrogates
    };
    // Zero, tiny, negative and NaN widths all leave room for no cluster. Lone surrogates count as
    // a cluster each, so "x", a high surrogate, "y" and a low surrogate make 4 lines.
    for (double width : {0.0, 1.0, -20.0, std::nan("")}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(narrow(c.text) + " at width " + std::to_string(width));
            TextStack stack(c.text, width);
            EXPECT_EQ(stack.lines(), c.clusters);
        }
    }
    TextStack zeroSize(u"some words here");
    // The size is set with no change notice. The 15 characters give 13 lines because each of the
    // two spaces hangs after the letter before it instead of taking a line of its own.
    zeroSize.container->setSize({0, 0});
    EXPECT_EQ(zeroSize.lines(), 13);
}

TEST(LayoutManagerTest, LineFragmentPaddingNarrowsLinesAndWidensTheUsedRect) {
    const double containerWidth = widthOf(u"aaaa") + 10;
    // The used rect adds the padding on both sides of the text, so it is 10 wider than the bare
    // "aaaa".
    TextStack stack(u"aaaa", containerWidth, TextContainer::kDefaultLineFragmentPadding);
    EXPECT_EQ(stack.lines(), 1);
    EXPECT_DOUBLE_EQ(stack.used().size.width, widthOf(u"aaaa") + 10);

    // Padding of 6 on each side leaves 2 less than "aaaa" needs, so the last "a" wraps and the
    // widest line is "aaa" plus 12.
    stack.container->setLineFragmentPadding(6);
    stack.layout->textContainerChangedGeometry(*stack.container);
    EXPECT_EQ(stack.lines(), 2);
    EXPECT_DOUBLE_EQ(stack.used().size.width, widthOf(u"aaa") + 12);

    // No notice is sent here, yet the next layout picks up the padding.
    stack.container->setLineFragmentPadding(-3);  // counts as none
    EXPECT_EQ(stack.lines(), 1);
    EXPECT_DOUBLE_EQ(stack.used().size.width, widthOf(u"aaaa"));
}

TEST(LayoutManagerTest, FollowsWidthChangesBothWays) {
    // At width 1000 the six "aa" words fit one line and the last paragraph adds one. At the width
    // of "aa aa" they take 3 lines, making 4.
    TextStack stack(u"aa aa aa aa aa aa\naa", 1000);
    EXPECT_EQ(stack.lines(), 2);
    stack.setWidth(widthOf(u"aa aa"));
    EXPECT_EQ(stack.lines(), 4);
    EXPECT_DOUBLE_EQ(stack.used().size.width, widthOf(u"aa aa"));
    stack.setWidth(1000);
    EXPECT_EQ(stack.lines(), 2);
    // A size set without the notice is picked up by the next layout.
    stack.container->setSize({widthOf(u"aa aa"), kUnbounded});
    EXPECT_EQ(stack.lines(), 4);
}

TEST(LayoutManagerTest, FontComesFromTheStorageAndDefaultsToThirteenPoints) {
    // A null font makes the storage use 13 points, and setFont on the storage triggers a new
    // layout.
    TextStack stack(u"a\nb", kUnbounded, 0, nullptr);
    EXPECT_EQ(stack.used().size.height, 2 * Font::systemFontOfSize(13)->lineHeight());
    stack.storage->setFont(Font::systemFontOfSize(26));
    EXPECT_EQ(stack.used().size.height, 2 * Font::systemFontOfSize(26)->lineHeight());
}

TEST(LayoutManagerTest, AnswersNothingWithoutStorageOrForAnotherContainer) {
    TextStack stack(u"abc");
    // All the text already lays out into the first, unbounded container, so the second one gets an
    // empty used rect, although it still points back to its layout manager.
    auto second = std::make_shared<TextContainer>(Size{100, 100});
    stack.layout->addTextContainer(second);
    EXPECT_EQ(stack.layout->usedRectForTextContainer(*second), Rect{});
    EXPECT_EQ(second->layoutManager(), stack.layout);

    auto layout = stack.layout;
    // The stack held the only shared pointer to the storage shown here. Once that is released, the
    // layout manager reports no storage and an empty rect.
    stack.storage.reset();
    EXPECT_EQ(layout->textStorage(), nullptr);
    EXPECT_EQ(layout->usedRectForTextContainer(*stack.container), Rect{});
}

// Drawing asks for the lines in a band: they come top down from the line at the band's top,
// with their offsets in the text, and together they cover the text in order.
TEST(LayoutManagerTest, EnumeratesTheLineFragmentsOfABand) {
    std::u16string text;
    // Every seventh piece ends a paragraph, so paragraphs of six wrapping phrases fill many lines
    // at width 150.
    for (int i = 0; i < 600; ++i) text += i % 7 == 6 ? u"end of a paragraph\n" : u"some words that wrap ";
    TextStack stack(text, 150);
    const double lh = stack.lineHeight();
    std::vector<LineFragment> all;
    stack.layout->enumerateLineFragmentsInRect(*stack.container, Rect{{0, 0}, {150, kUnbounded}},
                                               [&](const LineFragment& f) { return all.push_back(f), true; });
    ASSERT_EQ(static_cast<double>(all.size()), stack.lines());
    std::size_t offset = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Fragments must be contiguous: each starts where the last ended and sits one line height
        // below it, and together they cover the whole text.
        ASSERT_EQ(all[i].characterIndex, offset) << "line " << i;
        ASSERT_EQ(all[i].rect.origin.y, static_cast<double>(i) * lh);
        offset += all[i].length;
    }
    EXPECT_EQ(offset, text.size());

    std::vector<LineFragment> band;
    stack.layout->enumerateLineFragmentsInRect(*stack.container, Rect{{0, 200.5 * lh}, {150, 2 * lh}},
                                               [&](const LineFragment& f) { return band.push_back(f), true; });
    ASSERT_EQ(band.size(), 3u);  // lines 200, 201 and 202 meet it
    EXPECT_EQ(band[0].characterIndex, all[200].characterIndex);
    EXPECT_EQ(band[0].paragraph, all[200].paragraph);
    EXPECT_EQ(band[2].characterIndex, all[202].characterIndex);
}

// Incremental layout after random edits, width changes and font changes matches a fresh
// layout of the same text at the same width.
TEST(LayoutManagerTest, IncrementalLayoutMatchesFreshLayout) {
    // A fixed seed makes each failing step reproducible.
    std::mt19937 rng(99);
    // The pieces include lone surrogates and separate "\r" and "\n" that edits can join into or
    // split out of a CR LF pair.
    const std::u16string pieces[] = {u"word ", u"longerword", u"a", u" ", u"   ", u"\n", u"\r", u"\r\n",
                                     u"\u2028", u"\u2029", u"\xD800", u"\xDC00", u"\U0001F600", u"e\u0301",
                                     u"supercalifragilistic", u"\t", u"\u00A0", u"-"};
    auto randomText = [&](std::size_t pieceCount) {
        std::u16string s;
        for (std::size_t i = 0; i < pieceCount; ++i) s += pieces[rng() % std::size(pieces)];
        return s;
    };
    const double widths[] = {0, 1, 30, 75.5, 120, 400, kUnbounded};
    const std::shared_ptr<const Font> fonts[] = {Font::systemFontOfSize(13), Font::systemFontOfSize(21)};

    TextStack stack(randomText(1500), 120);
    std::u16string model = stack.storage->string();
    double width = 120;
    for (int step = 0; step < 400; ++step) {
        // One step in 20 changes the width, half of the time without the notice, one in 20 changes
        // the font, and the rest are edits.
        int action = rng() % 20;
        if (action == 0) {
            width = widths[rng() % std::size(widths)];
            if (rng() % 2)
                stack.setWidth(width);
            else
                stack.container->setSize({width, kUnbounded});
        } else if (action == 1) {
            stack.storage->setFont(fonts[rng() % 2]);
        } else {
            // The location may be the end of the text. The length is clamped to what remains and
            // is usually 0 to 2, but one edit in four may cut up to 199 units.
            std::size_t location = rng() % (model.size() + 1);
            std::size_t length = std::min<std::size_t>(model.size() - location, rng() % 4 == 0 ? rng() % 200 : rng() % 3);
            std::u16string replacement = randomText(rng() % 4);
            stack.storage->replaceCharactersInRange(location, length, replacement);
            model.replace(location, length, replacement);
        }
        if (step % 3 != 0) continue;  // let several changes pile up between layouts
        // The fresh stack uses the same text, width and font, so any difference comes from
        // incremental layout.
        TextStack fresh(model, width, 0, stack.storage->font());
        ASSERT_EQ(stack.used(), fresh.used()) << "step " << step << " width " << width;
    }
}

// A band one unit wide but unbounded in height returns every line, so the character ranges can be
// compared line by line.
std::vector<std::pair<std::size_t, std::size_t>> lineRanges(TextStack& stack) {
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    stack.layout->enumerateLineFragmentsInRect(*stack.container, Rect{{0, 0}, {1, kUnbounded}},
                                               [&](const LineFragment& f) {
                                                   ranges.emplace_back(f.characterIndex, f.length);
                                                   return true;
                                               });
    return ranges;
}

// Long paragraphs keep their lines and an edit re-breaks only those it moves; whatever the
// edits, widths and fonts, the lines are those of a fresh layout of the same text.
TEST(LayoutManagerTest, EditsInsideLongParagraphsMatchFreshLayout) {
    std::mt19937 rng(7);
    const std::u16string pieces[] = {u"word ", u"and ", u"a", u" ", u"   ", u"\t", u"\f", u"\v", u"-", u"(", u") ",
                                     u"\"", u"\u200B", u"\u00A0", u"e\u0301", u"\U0001F600", u"\xD800", u"x",
                                     u"supercalifragilisticexpialidocious", u"!", std::u16string(200, u' ')};
    auto randomText = [&](std::size_t pieceCount) {
        std::u16string s;
        for (std::size_t i = 0; i < pieceCount; ++i) s += pieces[rng() % std::size(pieces)];
        return s;
    };
    const double widths[] = {0, 30, 75.5, 200, 400, kUnbounded};
    const std::shared_ptr<const Font> fonts[] = {Font::systemFontOfSize(13), Font::systemFontOfSize(21)};

    // The two long paragraphs, around a short one, make an edit inside a paragraph re-break many
    // lines.
    std::u16string model = randomText(1200) + u"\n" + randomText(30) + u"\n" + randomText(1500);
    double width = 200;
    TextStack stack(model, width);
    for (int step = 0; step < 300; ++step) {
        // Width and font changes each come one step in 40, and action 2 inserts a paragraph break.
        int action = rng() % 40;
        if (action == 0) {
            width = widths[rng() % std::size(widths)];
            stack.setWidth(width);
        } else if (action == 1) {
            stack.storage->setFont(fonts[rng() % 2]);
        } else {
            // Mostly typing and deleting a little; now and then a paragraph break or a bigger cut.
            std::size_t location = rng() % (model.size() + 1);
            std::size_t length = std::min<std::size_t>(model.size() - location, rng() % 8 == 0 ? rng() % 300 : rng() % 3);
            std::u16string replacement = action == 2 ? u"\n" : randomText(rng() % 3);
            stack.storage->replaceCharactersInRange(location, length, replacement);
            model.replace(location, length, replacement);
        }
        if (step % 2 != 0) continue;  // let changes pile up between layouts now and then
        TextStack fresh(model, width, 0, stack.storage->font());
        ASSERT_EQ(stack.used(), fresh.used()) << "step " << step << " width " << width;
        // Comparing line ranges catches breaks at different offsets even when the used rects
        // agree.
        ASSERT_EQ(lineRanges(stack), lineRanges(fresh)) << "step " << step << " width " << width;
    }
}

}  // namespace
}  // namespace vlm::appkit
