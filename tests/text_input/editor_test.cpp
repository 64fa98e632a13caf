// The editor as the user meets it through a mounted text input: placeholder, Return and
// submit, programmatic text, focus and mouse routing.
#include <gtest/gtest.h>

#include <algorithm>

#include "text_input/text_input_fixture.h"

using namespace vlm;
using foundation::Dictionary;
using foundation::Value;

namespace {

// Adds a mount that leaves the text view focused with nothing recorded, and a shortcut to the
// inspected text.
class EditorTest : public vlm::testing::TextInputFixture {
protected:
    // Settles before the focus command so the mount's pending work has run, then clears the
    // recorded messages so assertions see only what the test itself causes.
    std::int64_t mountFocused(const Dictionary& props) {
        std::int64_t tag = mount(props);
        settle();
        textBridge->uiManager().command(tag, "focus", {});
        js->clear();
        return tag;
    }
    std::string text(std::int64_t tag) { return inspect(tag)["text"].asString(); }
};

// The 200×40 clip is the fixture's default mount size; no focus command is sent, so the text view
// is not first responder.
TEST_F(EditorTest, FreshBoxIsEmptyEditableAndUsesTheSystemFont) {
    std::int64_t tag = mount({});
    settle();
    Value state = inspect(tag);
    EXPECT_EQ(state["text"], Value(""));
    EXPECT_EQ(state["placeholder"], Value(""));
    EXPECT_EQ(state["placeholderVisible"], Value(false));
    EXPECT_EQ(state["editable"], Value(true));
    EXPECT_EQ(state["fontSize"], Value(13.0));
    EXPECT_EQ(state["hasVerticalScroller"], Value(false));
    EXPECT_EQ(state["clipSize"], Value(Dictionary{{"width", 200.0}, {"height", 40.0}}));
    EXPECT_EQ(state["textViewFirstResponder"], Value(false));
    EXPECT_EQ(editor(tag).textView()->font(), appkit::Font::systemFontOfSize(13));
    EXPECT_EQ(editor(tag).textView()->textContainer()->lineFragmentPadding(), 0);
}

// Visibility needs both an empty text and a non-empty placeholder.
TEST_F(EditorTest, PlaceholderShowsExactlyWhileTheTextIsEmpty) {
    std::int64_t tag = mountFocused({{"placeholder", "Message"}});
    EXPECT_EQ(inspect(tag)["placeholderVisible"], Value(true));
    type(u"h");
    EXPECT_EQ(inspect(tag)["placeholderVisible"], Value(false));
    press(appkit::kKeyCodeDelete);
    EXPECT_EQ(inspect(tag)["placeholderVisible"], Value(true));
    // An empty placeholder hides it even though the text is still empty.
    textBridge->uiManager().update(tag, {{"placeholder", ""}});
    EXPECT_EQ(inspect(tag)["placeholderVisible"], Value(false));
}

TEST_F(EditorTest, ReturnSubmitsShiftReturnBreaksTheLine) {
    struct Case {
        const char* name;
        std::uint32_t modifiers;
        bool submits;
    };
    // Option alone still submits; any case with Shift inserts a newline instead.
    for (const Case& c : {Case{"Return", 0, true}, Case{"Option-Return", appkit::kOptionKeyMask, true},
                          Case{"Shift-Return", appkit::kShiftKeyMask, false},
                          Case{"Shift-Option-Return", appkit::kShiftKeyMask | appkit::kOptionKeyMask, false}}) {
        SCOPED_TRACE(c.name);
        // Each case mounts a fresh box and unmounts it at the end, so text and events from one
        // case never reach the next.
        std::int64_t tag = mountFocused({});
        type(u"hi");
        // Settle, then clear, drops the change events for "hi" so only what Return causes is
        // counted.
        settle();
        js->clear();
        press(appkit::kKeyCodeReturn, c.modifiers);
        auto events = viewEvents();
        if (c.submits) {
            EXPECT_EQ(text(tag), "hi");  // nothing inserted, nothing cleared
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].name, "submit");
            EXPECT_EQ(events[0].body, Value(Dictionary{{"text", "hi"}}));
        } else {
            EXPECT_EQ(text(tag), "hi\n");
            // Shift-Return may send change events for the newline, but never a submit.
            for (auto& e : events) EXPECT_NE(e.name, "submit");
        }
        textBridge->uiManager().unmount(tag);
    }
}

// With no submit callback, Return still inserts nothing: the text stays "x".
TEST_F(EditorTest, ReturnIsConsumedWithoutASubmitCallback) {
    std::int64_t tag = mountFocused({});
    editor(tag).setOnSubmitText(nullptr);
    type(u"x");
    press(appkit::kKeyCodeReturn);
    EXPECT_EQ(text(tag), "x");
}

TEST_F(EditorTest, ProgrammaticTextIsShownUntilTheFirstUserEditAndNeverReported) {
    std::int64_t tag = mountFocused({{"initialText", "a"}});
    EXPECT_EQ(text(tag), "a");
    // Before any user edit, a new initialText replaces the shown text.
    textBridge->uiManager().update(tag, {{"initialText", "b"}});
    EXPECT_EQ(text(tag), "b");
    // "setText" before any typing lasts until the next property update.
    textBridge->uiManager().command(tag, "setText", {Value("x")});
    EXPECT_EQ(text(tag), "x");
    // Any property update, even an unrelated placeholder, puts initialText "b" back in place of
    // setText's "x".
    textBridge->uiManager().update(tag, {{"placeholder", "p"}});
    EXPECT_EQ(text(tag), "b");
    for (auto& name : eventNames()) EXPECT_NE(name, "change");

    // After the first user edit, initialText updates are stored in the props but no longer shown,
    // so "b!" stays; setText still replaces the text.
    type(u"!");
    EXPECT_EQ(eventNames().back(), "change");
    textBridge->uiManager().update(tag, {{"initialText", "c"}});
    EXPECT_EQ(text(tag), "b!");
    EXPECT_EQ(component(tag)->props()->initialText, "c");
    textBridge->uiManager().command(tag, "setText", {Value("y")});
    EXPECT_EQ(text(tag), "y");
}

// The change body holds the whole text "abc", not just the typed "c".
TEST_F(EditorTest, TypingReportsTheWholeTextOncePerEdit) {
    mountFocused({{"initialText", "ab"}});
    type(u"c");
    auto events = viewEvents();
    std::vector<Value> changes;
    for (auto& e : events)
        if (e.name == "change") changes.push_back(e.body);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], Value(Dictionary{{"text", "abc"}}));
}

// A change event's text is converted after its turn, yet each carries the text of its own
// edit, in order with what is sent after it: edits in one turn, a submit sent at once, a
// programmatic text.
TEST_F(EditorTest, EachChangeCarriesTheTextOfItsOwnEditInOrder) {
    // Traced: "c" and "d" give changes "abc" and "abcd", Return submits "abcd" with no change,
    // setText "new" reports nothing, and "!" gives "new!".
    std::int64_t tag = mountFocused({{"initialText", "ab"}});
    type(u"cd");
    press(appkit::kKeyCodeReturn);
    textBridge->uiManager().command(tag, "setText", {Value("new")});
    type(u"!");
    std::vector<std::pair<std::string, Value>> got;
    for (auto& e : viewEvents())
        if (e.name == "change" || e.name == "submit") got.emplace_back(e.name, e.body["text"]);
    std::vector<std::pair<std::string, Value>> expected{
        {"change", Value("abc")}, {"change", Value("abcd")}, {"submit", Value("abcd")}, {"change", Value("new!")}};
    EXPECT_EQ(got, expected);
}

TEST_F(EditorTest, FocusNeedsAWindow) {
    std::int64_t tag = mount({});
    settle();
    textBridge->uiManager().command(tag, "focus", {});
    EXPECT_EQ(inspect(tag)["textViewFirstResponder"], Value(true));

    // This text view is never added to a window, so focusing it must leave the window's first
    // responder where the focus command put it.
    auto loose = text_input::VLMMacTextView::create(foundation::makeRect(0, 0, 100, 40));
    loose->focus();  // nothing to focus in
    EXPECT_EQ(window->firstResponder(), editor(tag).textView());
}

TEST_F(EditorTest, ClicksOnThePlaceholderAndTheEmptyAreaReachTheTextView) {
    // Mounted 120 tall so (100, 100) lies below the single line of placeholder text.
    std::int64_t tag = mount({{"placeholder", "Type here"}}, 200, 120);
    settle();
    auto view = component(tag);
    // On the placeholder, then below the only line of text.
    for (appkit::Point p : {appkit::Point{12, 12}, appkit::Point{100, 100}}) {
        // Clearing the first responder each time shows the click itself gave the text view focus.
        window->makeFirstResponder(nullptr);
        appkit::Point inWindow = appkit::user_input::windowPointForViewPoint(*view, p);
        // The hit test must land on the text view, not on the placeholder or the wrapper drawn
        // over it.
        EXPECT_EQ(root->hitTest(inWindow), editor(tag).textView());
        appkit::user_input::click(*view, p);
        EXPECT_EQ(inspect(tag)["textViewFirstResponder"], Value(true));
    }
}

TEST_F(EditorTest, TabFromTheFieldBeforeFocusesTheTextViewAndShiftTabLeaves) {
    // A one-line field, then the editor, then another field, in tree order.
    auto before = std::make_shared<appkit::TextField>(foundation::makeRect(0, 200, 100, 20));
    // The order of addSubview calls sets the tree order that Tab and Shift-Tab follow.
    root->addSubview(before);
    std::int64_t tag = mount({});
    auto after = std::make_shared<appkit::TextField>(foundation::makeRect(0, 240, 100, 20));
    root->addSubview(after);
    settle();
    appkit::user_input::click(*before, {5, 5});
    js->clear();

    press(appkit::kKeyCodeTab);
    EXPECT_EQ(window->firstResponder(), editor(tag).textView()) << "the text view itself, not its wrapper";
    type(u"hi");
    EXPECT_EQ(text(tag), "hi");
    auto names = eventNames();
    // Two change events, one for each typed character.
    EXPECT_EQ(std::count(names.begin(), names.end(), "change"), 2);

    press(appkit::kKeyCodeTab, appkit::kShiftKeyMask);
    EXPECT_EQ(window->firstResponder(), before);
    press(appkit::kKeyCodeTab);
    // The first Tab enters the editor from the field before; the second, with the text view
    // focused, inserts a tab character rather than leaving.
    press(appkit::kKeyCodeTab);  // typed into the editor: a tab character
    EXPECT_EQ(text(tag), "hi\t");
    press(appkit::kKeyCodeTab, appkit::kShiftKeyMask);
    // From the editor back to the first field, then past the first field round to the last one.
    press(appkit::kKeyCodeTab, appkit::kShiftKeyMask);  // from the first field round to the last
    EXPECT_EQ(window->firstResponder(), after);
    press(appkit::kKeyCodeTab, appkit::kShiftKeyMask);
    EXPECT_EQ(window->firstResponder(), editor(tag).textView());

    // A wrapper made first responder by hand still moves on with Tab.
    ASSERT_TRUE(window->makeFirstResponder(component(tag)->contentView()));
    // From the wrapper, Tab leaves for the next field instead of inserting a tab.
    press(appkit::kKeyCodeTab);
    EXPECT_EQ(window->firstResponder(), after);
}

TEST_F(EditorTest, ResigningClearsTheSelectionAndEndsTheUndoStep) {
    std::int64_t tag = mountFocused({});
    auto& content = editor(tag);
    type(u"ab");
    ASSERT_TRUE(window->makeFirstResponder(component(tag)->contentView()));  // the editor stands in
    // Resigning returns true, so focus may leave, and it sets the selection to kNotFound.
    EXPECT_TRUE(content.resignFirstResponder());
    EXPECT_EQ(content.textView()->selectedRange().location, appkit::kNotFound);
    window->makeFirstResponder(content.textView());
    type(u"c");
    // Undo removes only "c", since resigning closed the undo step that held "ab".
    content.textView()->undo();
    EXPECT_EQ(text(tag), "ab");
}

}  // namespace
