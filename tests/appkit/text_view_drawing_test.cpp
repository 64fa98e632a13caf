#include "drawing_fixture.h"
#include "platform/appkit/text/font.h"
#include "platform/appkit/text_view.h"
#include "platform/appkit/user_input.h"

namespace vlm::testing {
namespace {

class TextViewDrawingTest : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        window = makeWindow(300, 200);
        text = appkit::TextView::create(makeRect(10, 10, 280, 180));
        text->setTextContainerInset({4, 4});
        root->addSubview(text);
    }
    Bitmap shot() { return window->snapshot(); }
    // The rightmost column of the row band whose pixels are all dark: the caret, which stands
    // after the text (glyph stems are shorter than the line).
    int caretColumn(const Bitmap& b, int top, int bottom) {
        for (int x = 289; x >= 10; --x) {
            bool dark = true;
            for (int y = top; y < bottom && dark; ++y) dark = (b.pixelAt(x, y) & 0xFF) < 0x60;
            if (dark) return x;
        }
        return -1;
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<appkit::TextView> text;
};

TEST_F(TextViewDrawingTest, TypedTextAppearsAndTheCaretFollowsIt) {
    window->makeFirstResponder(text);
    auto white = argb(255, 255, 255);
    Rect firstLine = makeRect(14, 14, 270, 15);
    EXPECT_EQ(inkIn(shot(), makeRect(20, 14, 260, 15), white), 0) << "nothing typed yet";
    int before = caretColumn(shot(), 14, 29);
    EXPECT_GE(before, 14);
    EXPECT_LE(before, 20);
    appkit::user_input::typeText(*window, u"Hello, world");
    Bitmap b = shot();
    EXPECT_GT(inkIn(b, firstLine, white), 100);
    int after = caretColumn(b, 14, 29);
    EXPECT_GT(after, before + 50) << "the caret stands after the text";
    EXPECT_EQ(inkIn(b, makeRect(14, 34, 270, 40), white), 0) << "one line of text, nothing under it";
    window->makeFirstResponder(nullptr);
    EXPECT_LT(caretColumn(shot(), 14, 29), after - 2) << "no caret without the keyboard";
}

TEST_F(TextViewDrawingTest, TheSelectionIsHighlightedAndWrappedLinesFollowTheLayout) {
    text->setString(u"one two three four five six seven eight nine ten eleven twelve thirteen fourteen");
    window->makeFirstResponder(text);
    text->setSelectedRange({0, 3});
    Bitmap b = shot();
    auto highlight = b.pixelAt(22, 16);  // above the x-height of "one"
    EXPECT_NE(highlight, argb(255, 255, 255));
    EXPECT_GT((highlight & 0xFF), ((highlight >> 16) & 0xFF)) << "a blue-ish selection";
    EXPECT_EQ(b.pixelAt(120, 16), argb(255, 255, 255)) << "only the selected word";
    // The text wraps: the second line has ink, as many lines as the layout counts.
    double lineHeight = appkit::Font::systemFontOfSize(13)->lineHeight();
    auto used = text->layoutManager()->usedRectForTextContainer(*text->textContainer());
    int lines = static_cast<int>(std::round(used.size.height / lineHeight));
    ASSERT_GE(lines, 2);
    Rect lastLine = makeRect(14, 14 + (lines - 1) * lineHeight, 270, lineHeight);
    EXPECT_GT(inkIn(b, lastLine, argb(255, 255, 255)), 20);
    Rect belowText = makeRect(14, 14 + lines * lineHeight + 2, 270, 20);
    EXPECT_EQ(inkIn(b, belowText, argb(255, 255, 255)), 0);
}

// A selection covers its glyphs; the rest of the line only when the line's break is
// selected too. In a window that is not key it is drawn in the dimmed colour.
TEST_F(TextViewDrawingTest, TheHighlightEndsAtTheLastGlyphUnlessTheBreakIsSelected) {
    text->setString(u"one two\nthree");
    window->makeFirstResponder(text);
    const int right = 250, row = 16;  // far right of the first line, above the x-height
    auto white = argb(255, 255, 255);
    text->setSelectedRange({4, 3});  // "two"
    EXPECT_EQ(shot().pixelAt(right, row), white);
    text->setSelectedRange({4, 4});  // "two" and its break
    auto active = shot().pixelAt(right, row);
    EXPECT_NE(active, white);
    EXPECT_GT((active & 0xFF), ((active >> 16) & 0xFF)) << "the blue-ish active colour";

    auto other = Window::create(makeRect(500, 100, 100, 100), appkit::kWindowStyleTitled);
    other->makeKeyAndOrderFront();
    auto inactive = shot().pixelAt(right, row);
    EXPECT_NE(inactive, white);
    EXPECT_NE(inactive, active);
    EXPECT_EQ(inactive & 0xFF, (inactive >> 16) & 0xFF) << "a grey";
    other->close();
}

TEST_F(TextViewDrawingTest, AKeystrokeRepaintsOnlyTheTextViewsPart) {
    text->setString(u"abc");
    window->makeFirstResponder(text);
    window->displayIfNeeded();
    appkit::user_input::typeText(*window, u"d");
    auto painted = window->displayIfNeeded();
    ASSERT_FALSE(painted.empty());
    for (auto& r : painted) {
        EXPECT_GE(r.minX(), 10);
        EXPECT_LE(r.maxX(), 290);
    }
}

// An edit repaints the paragraphs it touched (and, when lines come or go, what moved below
// them); what it leaves on screen is exactly what a full repaint draws.
TEST_F(TextViewDrawingTest, EditsRepaintTheirParagraphsAndLeaveWhatAFullRepaintDraws) {
    struct Edit {
        const char* what;
        appkit::TextRange selection;
        std::u16string typed;  // empty: Backspace
        bool sameLines;        // the number of lines stays
    };
    const std::u16string start = u"first paragraph\nsecond one here\nthird\nfourth line of text\nfifth";
    const Edit edits[] = {
        {"a letter in the middle", {20, 0}, u"x", true},
        {"a word that wraps the line", {22, 0}, u" and a great many words more that wrap", false},
        {"a line break joined away", {32, 0}, u"", false},
        {"a line break typed", {5, 0}, u"\n", false},
        {"a letter at the end", {static_cast<std::size_t>(-1), 0}, u"!", true},
    };
    const double lineHeight = appkit::Font::systemFontOfSize(appkit::Font::kDefaultSystemFontSize)->lineHeight();
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        text->setString(start);
        window->makeFirstResponder(text);
        text->setSelectedRange(e.selection.location == static_cast<std::size_t>(-1) ? appkit::TextRange{start.size(), 0}
                                                                                     : e.selection);
        window->displayIfNeeded();
        if (e.typed.empty())
            appkit::user_input::pressKey(*window, appkit::kKeyCodeDelete, u"\x7f");
        else
            appkit::user_input::typeText(*window, e.typed);
        auto painted = window->displayIfNeeded();
        ASSERT_FALSE(painted.empty());
        if (e.sameLines) {
            double height = 0;
            for (auto& r : painted) height += r.size.height;
            EXPECT_LE(height, 2 * lineHeight + 8) << "one paragraph, not the whole view";
        }
        Bitmap incremental = shot();
        text->setNeedsDisplay();
        window->displayIfNeeded();
        Bitmap full = shot();
        int stale = 0;
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x) stale += incremental.pixelAt(x, y) != full.pixelAt(x, y);
        EXPECT_EQ(stale, 0) << "pixels the edit left stale";
    }
}

}  // namespace
}  // namespace vlm::testing
