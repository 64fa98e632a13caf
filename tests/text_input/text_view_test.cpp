// The platform's text view: editing through the key bindings, the delegate, undo, selection
// and width tracking.
#include <gtest/gtest.h>

#include "platform/appkit/text_view.h"
#include "platform/appkit/user_input.h"
#include "platform/appkit/window.h"
#include "platform/foundation/clock.h"
#include "support/host_fixture.h"
#include "text_input/VLMMacBackingTextView.h"

using namespace vlm;
using appkit::TextRange;
using appkit::TextView;

namespace {

// Records every question, change and command it receives. allow is its answer to every proposed
// change. doCommandBySelector returns true, claiming the command so the view does not run it, only
// for the selector named in handled.
struct RecordingDelegate : appkit::TextViewDelegate {
    bool textShouldChangeTextInRange(TextView&, TextRange range, const std::u16string& replacement) override {
        asked.push_back({range, replacement});
        return allow;
    }
    void textDidChange(TextView& view) override { changes.push_back(view.string()); }
    bool doCommandBySelector(TextView&, const std::string& selector) override {
        commands.push_back(selector);
        return selector == handled;
    }
    // Each proposed change as its range and replacement, in the order asked.
    std::vector<std::pair<TextRange, std::u16string>> asked;
    std::vector<std::u16string> changes;
    std::vector<std::string> commands;
    bool allow = true;
    std::string handled;
};

class TextViewTest : public vlm::testing::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        window = appkit::Window::create(foundation::makeRect(0, 0, 300, 200), appkit::kWindowStyleTitled);
        textView = TextView::create(foundation::makeRect(0, 0, 300, 200));
        textView->setTextContainerInset({8, 8});
        textView->setAllowsUndo(true);
        textView->setDelegate(delegate);
        window->setContentView(textView);
        window->makeKeyAndOrderFront();
        // Made first responder so the keys sent by pressKey and typeText reach the view.
        window->makeFirstResponder(textView);
    }
    // Sends an empty character string, so the key code alone picks the binding.
    void key(std::uint16_t code, std::uint32_t modifiers = 0) {
        appkit::user_input::pressKey(*window, code, u"", modifiers);
    }

    std::shared_ptr<appkit::Window> window;
    std::shared_ptr<TextView> textView;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(TextViewTest, KeysEditThroughTheBindingsAndTellTheDelegate) {
    appkit::user_input::typeText(*window, u"ab\U0001F600");
    EXPECT_EQ(textView->string(), u"ab\U0001F600");
    // The emoji is a surrogate pair of two UTF-16 units, so after "ab" and the emoji the caret is
    // at 4.
    EXPECT_EQ(textView->selectedRange(), (TextRange{4, 0}));
    key(appkit::kKeyCodeDelete);  // the emoji goes whole
    EXPECT_EQ(textView->string(), u"ab");
    key(appkit::kKeyCodeLeftArrow);
    appkit::user_input::typeText(*window, u"X");
    EXPECT_EQ(textView->string(), u"aXb");
    key(appkit::kKeyCodeReturn);
    key(appkit::kKeyCodeReturn, appkit::kOptionKeyMask);
    EXPECT_EQ(textView->string(), u"aX\n\nb");
    // Typed characters go in as text and reach no command; only the keys sent by code show up
    // here. Option+Return maps to insertNewlineIgnoringFieldEditor, which still inserts a break.
    EXPECT_EQ(delegate->commands,
              (std::vector<std::string>{"deleteBackward", "moveLeft", "insertNewline", "insertNewlineIgnoringFieldEditor"}));
    EXPECT_EQ(delegate->changes.size(), 7u);  // a, b, emoji, delete, X, two line breaks
    // After "aXb" the caret is at 2; the first break moves it to 3, so the second break is
    // proposed at {3, 0}.
    EXPECT_EQ(delegate->asked.back().first, (TextRange{3, 0}));
}

TEST_F(TextViewTest, DelegateMayRefuseChangesAndHandleCommands) {
    // A refused change leaves the text alone and sends no textDidChange.
    delegate->allow = false;
    appkit::user_input::typeText(*window, u"a");
    EXPECT_EQ(textView->string(), u"");
    EXPECT_TRUE(delegate->changes.empty());

    delegate->allow = true;
    // The delegate claims insertNewline, so Return inserts nothing.
    delegate->handled = "insertNewline";
    key(appkit::kKeyCodeReturn);
    EXPECT_EQ(textView->string(), u"");

    // A view that is not editable drops typing but stays selectable.
    textView->setEditable(false);
    appkit::user_input::typeText(*window, u"a");
    EXPECT_EQ(textView->string(), u"");
    EXPECT_TRUE(textView->isSelectable());
}

TEST_F(TextViewTest, TypingIsOneUndoStepUntilCoalescingIsBroken) {
    appkit::user_input::typeText(*window, u"abc");
    // Ends the step holding "abc", so the later typing starts a new one.
    textView->breakUndoCoalescing();
    appkit::user_input::typeText(*window, u"dex");
    key(appkit::kKeyCodeDelete);  // deleting what was just typed stays in the step
    appkit::user_input::typeText(*window, u"f");

    textView->undo();  // "def", typing and its correction together
    EXPECT_EQ(textView->string(), u"abc");
    textView->undo();
    EXPECT_EQ(textView->string(), u"");
    EXPECT_FALSE(textView->canUndo());
    textView->redo();
    EXPECT_EQ(textView->string(), u"abc");
    EXPECT_EQ(delegate->changes.back(), u"abc");  // undo and redo are user edits
    textView->redo();
    EXPECT_EQ(textView->string(), u"abcdef");

    // Text set from code drops the steps, which would no longer apply.
    textView->setString(u"other");
    EXPECT_FALSE(textView->canUndo());
    EXPECT_FALSE(textView->canRedo());
}

TEST_F(TextViewTest, AStepOfTypingEndsAtASelectionChangeAPasteOrAPause) {
    // A fixed clock makes the pauses exact: only the times set below count, not how long the steps
    // take to run.
    foundation::Clock::setFixedTimeForTesting(1000.0);
    textView->setString(u"0123");
    appkit::user_input::typeText(*window, u"ab");
    key(appkit::kKeyCodeDelete);
    key(appkit::kKeyCodeDelete);
    key(appkit::kKeyCodeDelete);  // past the typed text: "3" joins the step
    appkit::user_input::typeText(*window, u"c");
    EXPECT_EQ(textView->string(), u"012c");
    key(appkit::kKeyCodeLeftArrow);  // a selection change
    appkit::user_input::typeText(*window, u"d");
    appkit::user_input::paste(*window, u"PP");  // not typing: a step of its own
    appkit::user_input::typeText(*window, u"e");
    foundation::Clock::setFixedTimeForTesting(1000.0 + TextView::kTypingPauseSeconds - 0.1);
    appkit::user_input::typeText(*window, u"f");  // soon enough: same step as "e"
    foundation::Clock::setFixedTimeForTesting(1000.0 + 2 * TextView::kTypingPauseSeconds);
    appkit::user_input::typeText(*window, u"g");  // after a pause
    // Traced: "ab" and three deletes leave "012", then "c" follows; the caret then moves left of
    // "c", so "d", "PP", "e", "f" and "g" all go in before it.
    EXPECT_EQ(textView->string(), u"012dPPefgc");

    // Each undo removes one step, last first: "g", then "ef", the paste, "d", and the first step
    // with its deletions. The empty entry only stops the loop, so five undos run, and setString's
    // own change is not a step.
    const std::u16string expected[] = {u"012dPPefc", u"012dPPc", u"012dc", u"012c", u"0123", u""};
    for (const auto& text : expected) {
        if (text.empty()) break;
        textView->undo();
        EXPECT_EQ(textView->string(), text);
    }
    EXPECT_FALSE(textView->canUndo());
    // Lets later tests read the real clock again.
    foundation::Clock::setFixedTimeForTesting(std::nullopt);
}

TEST_F(TextViewTest, TypingAndDeletingAgainLeavesNoUndoStepBehind) {
    textView->setString(u"keep");
    // Each typed "x" deleted again leaves the text as it was, and the test expects no step to
    // remain rather than 1000 empty ones.
    for (int i = 0; i < 1000; ++i) {
        appkit::user_input::typeText(*window, u"x");
        key(appkit::kKeyCodeDelete);
    }
    EXPECT_EQ(textView->string(), u"keep");
    EXPECT_FALSE(textView->canUndo());
    appkit::user_input::typeText(*window, u"yz");
    // "yz" is one typing step, so one undo removes it.
    textView->undo();
    EXPECT_EQ(textView->string(), u"keep");
}

TEST_F(TextViewTest, SelectionIsCutToTheTextAndNotFoundTypesAtTheEnd) {
    textView->setString(u"hello");
    textView->setSelectedRange({3, 99});
    // A range past the end is cut to the text: from 3 in "hello" only 2 units remain.
    EXPECT_EQ(textView->selectedRange(), (TextRange{3, 2}));
    textView->setSelectedRange({appkit::kNotFound, 0});
    EXPECT_EQ(textView->selectedRange().location, appkit::kNotFound);
    // With the location kNotFound, the paste goes in at the end of the text.
    appkit::user_input::paste(*window, u"!");
    EXPECT_EQ(textView->string(), u"hello!");
}

TEST_F(TextViewTest, ContainerWidthFollowsTheViewWhileTracking) {
    // The container is the view's width minus the inset of 8 on each side: 300 - 16.
    EXPECT_EQ(textView->textContainer()->size().width, 300 - 16);
    textView->setFrameSize({200, 100});
    EXPECT_EQ(textView->textContainer()->size().width, 200 - 16);
    textView->textContainer()->setWidthTracksTextView(false);
    textView->setFrameSize({250, 100});
    // With tracking off, the width stays at the last tracked 184 although the view grew.
    EXPECT_EQ(textView->textContainer()->size().width, 200 - 16);
}

TEST_F(TextViewTest, ClicksAndDragsPlaceTheInsertionPointAndSelect) {
    // Resigned first, so the click below must make the view first responder.
    window->makeFirstResponder(nullptr);
    textView->setString(u"first line\nsecond");
    double lineHeight = appkit::Font::systemFontOfSize(13)->lineHeight();
    // Left of the second line's text: its start; far to the right: the end of the text.
    appkit::user_input::click(*textView, {1, 8 + 1.5 * lineHeight});
    EXPECT_EQ(window->firstResponder(), textView);
    // "first line\n" is 11 units, so the start of the second line is offset 11.
    EXPECT_EQ(textView->selectedRange(), (TextRange{11, 0}));
    appkit::user_input::drag(*textView, {1, 10}, {290, 10});
    // Dragging along the first line from left of its text to past its end selects its ten
    // characters but not the break.
    EXPECT_EQ(textView->selectedRange(), (TextRange{0, 10}));
    appkit::user_input::click(*textView, {50, 190});  // below the last line
    // 17 is the length of the whole text.
    EXPECT_EQ(textView->selectedRange(), (TextRange{17, 0}));
}

TEST(BackingTextViewTest, TogglesChangeOnlyThisViewAndCheckingTypesDriveDataDetection) {
    auto backing = std::make_shared<text_input::VLMMacBackingTextView>();
    auto other = TextView::create();
    bool spelling = other->isContinuousSpellCheckingEnabled();
    // These toggles are the backing view's own overrides.
    backing->toggleContinuousSpellChecking();
    backing->toggleGrammarChecking();
    backing->toggleAutomaticSpellingCorrection();
    EXPECT_NE(backing->isContinuousSpellCheckingEnabled(), spelling);
    EXPECT_TRUE(backing->isGrammarCheckingEnabled() != other->isGrammarCheckingEnabled());
    // Later text views start as before: the override did not touch the shared choice.
    EXPECT_EQ(TextView::create()->isContinuousSpellCheckingEnabled(), spelling);

    // Setting the link checking type turns data detection on and reads back as set; 0 turns it
    // off.
    backing->setEnabledTextCheckingTypes(appkit::kTextCheckingTypeLink);
    EXPECT_TRUE(backing->isAutomaticDataDetectionEnabled());
    EXPECT_EQ(backing->enabledTextCheckingTypes(), appkit::kTextCheckingTypeLink);
    backing->setEnabledTextCheckingTypes(0);
    EXPECT_FALSE(backing->isAutomaticDataDetectionEnabled());

    // The base toggle makes its choice the starting one of later views.
    other->toggleContinuousSpellChecking();
    EXPECT_EQ(TextView::create()->isContinuousSpellCheckingEnabled(), !spelling);
    // Toggles back so the shared starting choice is as it was for later tests.
    other->toggleContinuousSpellChecking();
}

}  // namespace
