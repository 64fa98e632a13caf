// The text view's key bindings as a desktop text view on Linux has them: lines as shown
// (wrapped), a goal column, words, the ends of lines and of the text, pages, each with Shift
// extending the selection, and the caret kept in view.
#include <gtest/gtest.h>

#include "platform/appkit/text_view.h"
#include "platform/appkit/user_input.h"
#include "platform/appkit/window.h"
#include "platform/foundation/text_encoding.h"
#include "support/host_fixture.h"
#include "text_input/text_input_fixture.h"

using namespace vlm;
using appkit::TextRange;
using appkit::TextView;

namespace {

// Short names for the modifier masks used in the case table.
constexpr std::uint32_t kShift = appkit::kShiftKeyMask;
constexpr std::uint32_t kCtrl = appkit::kControlKeyMask;

// Modifiers default to 0, so {code} in the table is a plain key press.
struct Key {
    std::uint16_t code;
    std::uint32_t modifiers = 0;
};

struct Case {
    const char* name;
    const char16_t* text;
    double width;  // of the view; the text container is 16 narrower
    // Both selections are {location, length}; a length of 0 is a caret.
    TextRange before;
    std::vector<Key> keys;
    TextRange after;
    const char16_t* textAfter = nullptr;  // when the keys edit
};

class TextViewKeysTest : public vlm::testing::HostFixture {
protected:
    // Each case gets a new window and text view at the case's width; the undo setting lets the
    // deleting cases run as ordinary edits.
    void show(const Case& c) {
        window = appkit::Window::create(foundation::makeRect(0, 0, 400, 200), appkit::kWindowStyleTitled);
        textView = TextView::create(foundation::makeRect(0, 0, c.width, 200));
        // An inset of 8 on each side is the 16 that Case::width mentions.
        textView->setTextContainerInset({8, 8});
        textView->setAllowsUndo(true);
        auto content = std::make_shared<appkit::View>();
        window->setContentView(content);
        content->addSubview(textView);  // keeps its own width
        window->makeKeyAndOrderFront();
        window->makeFirstResponder(textView);
        textView->setString(c.text);
        textView->setSelectedRange(c.before);
    }
    std::shared_ptr<appkit::Window> window;
    std::shared_ptr<TextView> textView;
};

// "aaaa aaaa aaaa aaaa" in lines 40 wide (a container 50 wide, padded 5): one word a line, [0,5) [5,10) [10,15) [15,19).
constexpr const char16_t* kWrapped = u"aaaa aaaa aaaa aaaa";
constexpr double kNarrow = 66;

TEST_F(TextViewKeysTest, KeysMoveAndSelectAsOnTheDesktop) {
    using namespace appkit;
    // Traced examples: from 7 on the line [5,10) the column is 2, so Up lands on 2 and Down on 12.
    // Shift-Ctrl-End from 7 selects 19 − 7 = 12. In "aaaa\na\naaaa", Down from 3 reaches 6, the
    // end of the short line, then 10 keeps column 3; a Left to 5 resets the column to 0, so Down
    // then reaches 7.
    const Case cases[] = {
        {"Home goes to the start of the line as shown", kWrapped, kNarrow, {7, 0}, {{kKeyCodeHome}}, {5, 0}},
        {"End stops before a wrapped line's end", kWrapped, kNarrow, {7, 0}, {{kKeyCodeEnd}}, {9, 0}},
        {"End of the last line is the text's end", kWrapped, kNarrow, {16, 0}, {{kKeyCodeEnd}}, {19, 0}},
        {"Shift-End extends to the line's end", kWrapped, kNarrow, {7, 0}, {{kKeyCodeEnd, kShift}}, {7, 2}},
        {"Shift-Home extends back to its start", kWrapped, kNarrow, {7, 0}, {{kKeyCodeHome, kShift}}, {5, 2}},
        {"Up keeps the column on the line shown above", kWrapped, kNarrow, {7, 0}, {{kKeyCodeUpArrow}}, {2, 0}},
        {"Down keeps the column on the line shown below", kWrapped, kNarrow, {7, 0}, {{kKeyCodeDownArrow}}, {12, 0}},
        {"Up on the first line goes to the start", kWrapped, kNarrow, {3, 0}, {{kKeyCodeUpArrow}}, {0, 0}},
        {"Down on the last line goes to the end", kWrapped, kNarrow, {16, 0}, {{kKeyCodeDownArrow}}, {19, 0}},
        {"Shift-Down extends a line down", kWrapped, kNarrow, {7, 0}, {{kKeyCodeDownArrow, kShift}}, {7, 5}},
        {"Right at a wrapped line's end goes on to the next line", kWrapped, kNarrow, {9, 0},
         {{kKeyCodeRightArrow}}, {10, 0}},
        {"Left at a line's start goes back to the line above", kWrapped, kNarrow, {10, 0}, {{kKeyCodeLeftArrow}},
         {9, 0}},
        {"the goal column survives a short line", u"aaaa\na\naaaa", 300, {3, 0},
         {{kKeyCodeDownArrow}, {kKeyCodeDownArrow}}, {10, 0}},
        {"the goal column is forgotten by a move sideways", u"aaaa\na\naaaa", 300, {3, 0},
         {{kKeyCodeDownArrow}, {kKeyCodeLeftArrow}, {kKeyCodeDownArrow}}, {7, 0}},
        {"Ctrl-Home and Ctrl-End go to the ends of the text", kWrapped, kNarrow, {7, 0},
         {{kKeyCodeEnd, kCtrl}, {kKeyCodeHome, kCtrl}}, {0, 0}},
        {"Shift-Ctrl-End selects to the end of the text", kWrapped, kNarrow, {7, 0},
         {{kKeyCodeEnd, kCtrl | kShift}}, {7, 12}},
        {"Ctrl-Right goes to the end of the word", u"Hello, wonderful world", 300, {0, 0},
         {{kKeyCodeRightArrow, kCtrl}}, {5, 0}},
        {"Ctrl-Right skips punctuation to the next word's end", u"Hello, wonderful world", 300, {5, 0},
         {{kKeyCodeRightArrow, kCtrl}}, {16, 0}},
        {"Ctrl-Left goes to the start of the word", u"Hello, wonderful world", 300, {20, 0},
         {{kKeyCodeLeftArrow, kCtrl}}, {17, 0}},
        {"Ctrl-Left twice goes a word further", u"Hello, wonderful world", 300, {22, 0},
         {{kKeyCodeLeftArrow, kCtrl}, {kKeyCodeLeftArrow, kCtrl}}, {7, 0}},
        {"Shift-Ctrl-Right selects a word", u"Hello, wonderful world", 300, {0, 0},
         {{kKeyCodeRightArrow, kCtrl | kShift}}, {0, 5}},
        {"a word move crosses paragraph breaks", u"one\n\n  two", 300, {3, 0}, {{kKeyCodeRightArrow, kCtrl}},
         {10, 0}},
        {"Ctrl-Backspace deletes back to the word's start", u"Hello, wonderful world", 300, {22, 0},
         {{kKeyCodeDelete, kCtrl}}, {17, 0}, u"Hello, wonderful "},
        {"Ctrl-Delete deletes to the word's end", u"Hello, wonderful world", 300, {0, 0},
         {{kKeyCodeForwardDelete, kCtrl}}, {0, 0}, u", wonderful world"},
        {"Ctrl-Backspace deletes a selection as it is", u"Hello, wonderful world", 300, {1, 2},
         {{kKeyCodeDelete, kCtrl}}, {1, 0}, u"Hlo, wonderful world"},
        {"Left collapses a selection to its start", u"Hello", 300, {1, 3}, {{kKeyCodeLeftArrow}}, {1, 0}},
        {"Right collapses a selection to its end", u"Hello", 300, {1, 3}, {{kKeyCodeRightArrow}}, {4, 0}},
    };
    // Each case closes its window at the end, so the next show() starts fresh.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c);
        // Keys carry no characters, so only the key code and modifiers choose the action.
        for (const Key& k : c.keys) appkit::user_input::pressKey(*window, k.code, u"", k.modifiers);
        EXPECT_EQ(textView->selectedRange(), c.after);
        if (c.textAfter) {
            EXPECT_EQ(textView->string(), c.textAfter);
        }
        window->close();
    }
}

// Uses the text input fixture because the scroll offset is read from the component's inspected
// state.
class TextInputPagingTest : public vlm::testing::TextInputFixture {};

TEST_F(TextInputPagingTest, PagesMoveTheCaretAndTheViewAndEditsKeepTheCaretInView) {
    std::u16string text;
    // Each line "line x\n" is 7 UTF-16 units, so line k starts at 7k.
    for (int i = 0; i < 40; ++i) text += u"line " + std::u16string(1, u'a' + i % 26) + u"\n";
    std::int64_t tag = mount({{"initialText", foundation::utf16ToUtf8(text)}}, 300, 100);
    settle();
    textBridge->uiManager().command(tag, "focus", {});
    auto textView = editor(tag).textView();
    auto scrollY = [&] { return inspect(tag)["scrollOffsetY"].asNumber(); };
    const double lineHeight = appkit::Font::systemFontOfSize(13)->lineHeight();
    // The largest scroll offset is the text view's height less the 100-point box.
    const double maxOffset = textView->frame().size.height - 100;

    press(appkit::kKeyCodeHome, appkit::kControlKeyMask);
    EXPECT_EQ(textView->selectedRange(), (TextRange{0, 0}));
    EXPECT_EQ(scrollY(), 0);
    // A page is the visible height: the caret lands on the line a page below, the view
    // moves by as much.
    press(appkit::kKeyCodePageDown);
    std::size_t line = static_cast<std::size_t>((lineHeight / 2 + 100) / lineHeight);
    EXPECT_EQ(textView->selectedRange(), (TextRange{line * 7, 0}));
    EXPECT_EQ(scrollY(), 100);
    press(appkit::kKeyCodePageDown, appkit::kShiftKeyMask);
    // With Shift the anchor stays at the start of that line and the selection grows a page down.
    EXPECT_EQ(textView->selectedRange().location, line * 7);
    EXPECT_GT(textView->selectedRange().length, 0u);
    press(appkit::kKeyCodePageUp);
    press(appkit::kKeyCodePageUp);
    EXPECT_EQ(scrollY(), 0);

    // The end of the text is below the box: going there and typing there scrolls to it.
    auto caretInView = [&] {
        // The caret rect is in text view coordinates, so it is compared with the visible span
        // [scrollY, scrollY + 100].
        appkit::Rect caret = textView->caretRectForIndex(textView->selectedRange().location);
        return caret.minY() >= scrollY() && caret.maxY() <= scrollY() + 100;
    };
    // Ctrl-End moves to the last line, so the view scrolls to within a point of its largest
    // offset.
    press(appkit::kKeyCodeEnd, appkit::kControlKeyMask);
    EXPECT_NEAR(scrollY(), maxOffset, 1);
    press(appkit::kKeyCodeHome, appkit::kControlKeyMask);
    EXPECT_EQ(scrollY(), 0);
    // The caret goes before the final newline while the view is at the top, so typing there has to
    // scroll to it.
    textView->setSelectedRange({text.size() - 1, 0});
    type(u"!");
    EXPECT_TRUE(caretInView()) << scrollY();
    EXPECT_GT(scrollY(), maxOffset - 2 * lineHeight);
    // One inserted character moves the caret from text.size() − 1 to text.size().
    EXPECT_EQ(inspect(tag)["selectedRange"], foundation::Value(foundation::Dictionary{
                                                 {"location", static_cast<std::int64_t>(text.size())},
                                                 {"length", std::int64_t{0}}}));
}

}  // namespace
