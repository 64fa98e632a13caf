// What the keyboard and the clipboard do in the toolkit, the same headless and on a display:
// key equivalents with Ctrl, F10, line and document moves, Shift-Tab, copy, cut and paste
// (also when the text arrives later from another application).
#include <gtest/gtest.h>

#include "platform/appkit/menu.h"
#include "platform/appkit/menu_tracker.h"
#include "platform/appkit/pasteboard.h"
#include "platform/appkit/text_field.h"
#include "platform/appkit/text_view.h"
#include "platform/appkit/user_input.h"
#include "platform/appkit/window.h"
#include "support/host_fixture.h"

using namespace vlm;
using appkit::TextRange;

namespace {

// Another application's clipboard: a paste waits until the test lets it answer.
struct LaterProvider : appkit::PasteboardProvider {
    // Counts each copy the host announces, so a test can tell when the host took ownership.
    void hostCopied() override { ++copies; }
    // Stores the callback instead of answering, so the paste stays pending until answer is called.
    void requestText(std::function<void(std::optional<std::u16string>)> done) override {
        waiting.push_back(std::move(done));
    }
    void answer(std::optional<std::u16string> text) {
        // The queue is moved out before the callbacks run, so a callback that asks for text again
        // is queued for the next answer rather than answered in this loop.
        auto all = std::move(waiting);
        waiting.clear();
        for (auto& done : all) done(text);
    }
    int copies = 0;
    std::vector<std::function<void(std::optional<std::u16string>)>> waiting;
};

// An object that records which of its actions ran.
struct Target : foundation::Object {
    // Answers only for act and other; performSelector records each selector in call order, which
    // the key-equivalent test compares.
    bool respondsToSelector(const std::string& s) const override { return s == "act" || s == "other"; }
    bool performSelector(const std::string& s, const foundation::ObjectPtr&) override {
        performed.push_back(s);
        return true;
    }
    std::vector<std::string> performed;
};

class KeyboardAndClipboardTest : public vlm::testing::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        // The general pasteboard is shared by every test, so a provider or content left by an
        // earlier test is cleared first.
        appkit::Pasteboard::general().setProvider(nullptr);
        appkit::Pasteboard::general().lostOwnership();
        window = appkit::Window::create(foundation::makeRect(0, 0, 400, 300),
                                        appkit::kWindowStyleTitled | appkit::kWindowStyleClosable);
        content = std::make_shared<appkit::View>(foundation::makeRect(0, 0, 400, 300));
        textView = appkit::TextView::create(foundation::makeRect(0, 0, 400, 150));
        // Undo must be on because the paste tests check that a paste is one undo step.
        textView->setAllowsUndo(true);
        field = std::make_shared<appkit::TextField>(foundation::makeRect(0, 200, 200, 24));
        // The subview order sets the order Shift-Tab walks: going backwards from the text view
        // wraps around to the field.
        content->addSubview(textView);
        content->addSubview(field);
        window->setContentView(content);
        window->makeKeyAndOrderFront();
    }
    void TearDown() override {
        // Both shared pasteboards outlive the test, so providers that point at this test's objects
        // are detached before the next test runs.
        appkit::Pasteboard::general().setProvider(nullptr);
        appkit::Pasteboard::primarySelection().setProvider(nullptr);
        HostFixture::TearDown();
    }
    void press(std::uint16_t code, std::u16string characters, std::uint32_t modifiers = 0) {
        appkit::user_input::pressKey(*window, code, characters, modifiers);
    }
    // Sends the letter itself with Control held rather than a control code, matching what key
    // translation gives for Ctrl chords.
    void ctrl(char16_t c, std::uint32_t more = 0) {
        press(appkit::kKeyCodeOther, std::u16string(1, c), appkit::kControlKeyMask | more);
    }

    std::shared_ptr<appkit::Window> window;
    std::shared_ptr<appkit::View> content;
    std::shared_ptr<appkit::TextView> textView;
    std::shared_ptr<appkit::TextField> field;
};

TEST_F(KeyboardAndClipboardTest, CtrlWithAKeyChoosesTheEnabledItemThatHasIt) {
    auto target = std::make_shared<Target>();
    auto menu = appkit::Menu::create("Main");
    auto fileItem = appkit::MenuItem::create("File");
    auto file = appkit::Menu::create("File");
    fileItem->setSubmenu(file);
    menu->addItem(fileItem);
    auto act = appkit::MenuItem::create("Act", "act", "k");
    auto shifted = appkit::MenuItem::create("Other", "other", "K");
    auto disabled = appkit::MenuItem::create("Off", "act", "d");
    // All three items share one target; the disabled item also uses act, so choosing it by mistake
    // would show up as an extra act.
    for (auto& item : {act, shifted, disabled}) {
        item->setTarget(target);
        file->addItem(item);
    }
    // Autoenabling is off so that the explicit setEnabled(false) decides the item's state.
    file->setAutoenablesItems(false);
    disabled->setEnabled(false);
    appkit::Application::shared().setMainMenu(menu);
    window->makeFirstResponder(textView);
    // As on an X11 screen, where the presenter makes Ctrl the command modifier.
    appkit::Application::shared().setCommandModifierFlag(appkit::kControlKeyMask);

    ctrl(u'k');
    ctrl(u'k', appkit::kShiftKeyMask);                                        // Ctrl+Shift+K is "K"
    press(appkit::kKeyCodeOther, u"k", appkit::kCommandKeyMask);              // Super is not Ctrl
    ctrl(u'd');                                                               // disabled: not chosen
    press(appkit::kKeyCodeOther, u"k", appkit::kControlKeyMask | appkit::kOptionKeyMask);  // not with Option
    press(appkit::kKeyCodeOther, u"k");                                       // no modifier: typed
    // Only plain Ctrl+K and Ctrl+Shift+K match, giving act then other; the unmodified k is the
    // only character that gets typed.
    EXPECT_EQ(target->performed, (std::vector<std::string>{"act", "other"}));
    EXPECT_EQ(textView->string(), u"k") << "keys with Ctrl type nothing";
    // Restores the default command modifier on the shared application for later tests.
    appkit::Application::shared().setCommandModifierFlag(appkit::kCommandKeyMask);
}

TEST_F(KeyboardAndClipboardTest, F10OpensTheFirstMenuOfTheMenuBar) {
    auto menu = appkit::Menu::create("Main");
    auto first = appkit::MenuItem::create("Velmora");
    first->setSubmenu(appkit::Menu::create("Velmora"));
    first->submenu()->addItem(appkit::MenuItem::create("About", "act"));
    menu->addItem(first);
    appkit::Application::shared().setMainMenu(menu);
    // The menu bar is shown on the window; F10 then opens index 0, the first top-level menu.
    window->setShowsMenuBar(true);
    press(appkit::kKeyCodeF10, u"\uF70D");
    EXPECT_EQ(appkit::MenuTracker::shared().menuBarIndex(*window), 0);
    press(appkit::kKeyCodeEscape, u"\x1b");
    EXPECT_FALSE(appkit::MenuTracker::shared().isOpen());
}

TEST_F(KeyboardAndClipboardTest, HomeEndAndShiftSelectInTheTextViewAndTheField) {
    window->makeFirstResponder(textView);
    textView->setString(u"first line\nsecond line");
    // Offset 14 is inside "second", which starts at 11 after the 10-character first line and its
    // newline.
    textView->setSelectedRange({14, 0});  // in "second"
    press(appkit::kKeyCodeHome, u"\uF729");
    EXPECT_EQ(textView->selectedRange(), (TextRange{11, 0}));
    // Shift+End extends to the line end at 22, so the range is location 11, length 11.
    press(appkit::kKeyCodeEnd, u"\uF72B", appkit::kShiftKeyMask);
    EXPECT_EQ(textView->selectedRange(), (TextRange{11, 11}));
    // The anchor stays at 11 while the range extends to the start, giving 0 to 11.
    press(appkit::kKeyCodeHome, u"\uF729", appkit::kControlKeyMask | appkit::kShiftKeyMask);
    EXPECT_EQ(textView->selectedRange(), (TextRange{0, 11})) << "from the anchor to the document's start";
    // Ctrl+End collapses the selection to the document end, offset 22.
    press(appkit::kKeyCodeEnd, u"\uF72B", appkit::kControlKeyMask);
    EXPECT_EQ(textView->selectedRange(), (TextRange{22, 0}));
    textView->setSelectedRange({0, 0});
    press(appkit::kKeyCodeForwardDelete, u"\uF728");
    EXPECT_EQ(textView->string(), u"irst line\nsecond line");

    window->makeFirstResponder(field);
    field->setStringValue("abcdef");
    // Left from the end of abcdef leaves the caret at 5; Shift+Home then selects 0 to 5.
    press(appkit::kKeyCodeLeftArrow, u"\uF702");
    press(appkit::kKeyCodeHome, u"\uF729", appkit::kShiftKeyMask);
    EXPECT_EQ(field->selectedRange(), (TextRange{0, 5}));
}

TEST_F(KeyboardAndClipboardTest, ShiftTabLeavesTheTextViewForThePreviousKeyView) {
    window->makeFirstResponder(textView);
    press(appkit::kKeyCodeTab, u"\t", appkit::kShiftKeyMask);
    EXPECT_EQ(window->firstResponder(), field) << "backwards from the first view wraps to the last";
    EXPECT_EQ(textView->string(), u"");
    press(appkit::kKeyCodeTab, u"\t", appkit::kShiftKeyMask);
    EXPECT_EQ(window->firstResponder(), textView);
    press(appkit::kKeyCodeTab, u"\t");
    EXPECT_EQ(textView->string(), u"\t") << "Tab still types a tab in a text view";
}

TEST_F(KeyboardAndClipboardTest, CopyCutAndPasteThroughTheGeneralPasteboard) {
    auto& pasteboard = appkit::Pasteboard::general();
    window->makeFirstResponder(textView);
    appkit::user_input::typeText(*window, u"one two");
    // With an empty selection, copy reports failure through sendAction's result.
    EXPECT_FALSE(appkit::Application::shared().sendAction("copy", nullptr, nullptr)) << "nothing selected";
    // Range 4,3 covers "two" in "one two".
    textView->setSelectedRange({4, 3});
    EXPECT_TRUE(appkit::Application::shared().sendAction("cut", nullptr, nullptr));
    EXPECT_EQ(textView->string(), u"one ");
    EXPECT_EQ(pasteboard.heldString(), std::optional<std::u16string>(u"two"));
    textView->setSelectedRange({0, 0});
    // Pasting at offset 0 puts "two" before "one ".
    EXPECT_TRUE(appkit::Application::shared().sendAction("paste", nullptr, nullptr));
    EXPECT_EQ(textView->string(), u"twoone ");
    textView->undo();
    EXPECT_EQ(textView->string(), u"one ") << "a paste is one undo step";

    // The field: copy its selection; a pasted text's line breaks become spaces.
    field->setStringValue("abc");
    window->makeFirstResponder(field);  // selects all
    EXPECT_TRUE(appkit::Application::shared().sendAction("copy", nullptr, nullptr));
    EXPECT_EQ(pasteboard.heldString(), std::optional<std::u16string>(u"abc"));
    // Puts text with a line break on the pasteboard directly; the field turns the break into a
    // space when it pastes.
    pasteboard.setString(u"x\ny");
    EXPECT_TRUE(appkit::Application::shared().sendAction("paste", nullptr, nullptr));
    EXPECT_EQ(field->stringValue(), "x y");
}

TEST_F(KeyboardAndClipboardTest, APasteFromAnotherApplicationLandsWhenItsTextArrives) {
    auto provider = std::make_shared<LaterProvider>();
    auto& pasteboard = appkit::Pasteboard::general();
    // The provider plays another application's clipboard, so a paste has to wait for its answer.
    pasteboard.setProvider(provider);
    window->makeFirstResponder(textView);
    appkit::user_input::typeText(*window, u"ab");
    // The caret sits between a and b, which is where XY lands once the answer comes.
    textView->setSelectedRange({1, 0});
    EXPECT_TRUE(appkit::Application::shared().sendAction("paste", nullptr, nullptr));
    EXPECT_EQ(textView->string(), u"ab") << "nothing until the owner answers";
    // One pending request shows that the paste asked the owner exactly once.
    ASSERT_EQ(provider->waiting.size(), 1u);
    provider->answer(u"XY");
    EXPECT_EQ(textView->string(), u"aXYb");

    // No answer (no owner, or it timed out) pastes nothing; a view gone meanwhile is left alone.
    EXPECT_TRUE(appkit::Application::shared().sendAction("paste", nullptr, nullptr));
    provider->answer(std::nullopt);
    EXPECT_EQ(textView->string(), u"aXYb");
    EXPECT_TRUE(appkit::Application::shared().sendAction("paste", nullptr, nullptr));
    // Every strong reference to the text view is dropped before the late answer, which checks that
    // a pending paste does not reach a view that is gone.
    content->removeFromSuperview();
    window->setContentView(nullptr);
    textView.reset();
    content.reset();
    provider->answer(u"late");

    // A copy by the host takes the clipboard: later pastes need no round trip.
    pasteboard.setString(u"mine");
    EXPECT_EQ(provider->copies, 1);
    std::optional<std::u16string> read;
    // readString answers at once from the held string and adds nothing to the provider's queue.
    pasteboard.readString([&](std::optional<std::u16string> text) { read = text; });
    EXPECT_EQ(read, std::optional<std::u16string>(u"mine"));
    EXPECT_TRUE(provider->waiting.empty());
}

// The primary selection, as X11 programs keep it: what the user selects is offered, and a
// middle click pastes what another application selected where the click was, once it comes.
TEST_F(KeyboardAndClipboardTest, SelectingOffersThePrimarySelectionAndAMiddleClickPastesIt) {
    auto provider = std::make_shared<LaterProvider>();
    auto& primary = appkit::Pasteboard::primarySelection();
    primary.setProvider(provider);
    window->makeFirstResponder(textView);
    appkit::user_input::typeText(*window, u"one two");
    EXPECT_EQ(provider->copies, 0) << "typing selects nothing";
    // Two Shift+Left presses select "wo", the last two letters, and that selection is offered as
    // the primary selection.
    press(appkit::kKeyCodeLeftArrow, u"", appkit::kShiftKeyMask);
    press(appkit::kKeyCodeLeftArrow, u"", appkit::kShiftKeyMask);
    EXPECT_EQ(primary.heldString(), std::optional<std::u16string>(u"wo"));
    EXPECT_EQ(appkit::Pasteboard::general().heldString(), std::nullopt) << "the clipboard is another thing";
    // A lower bound only, since each change of the selection may announce another copy.
    EXPECT_GE(provider->copies, 1);

    primary.lostOwnership();  // another application selected something
    // The middle click puts the caret at 0 and asks the provider right away; the text still lands
    // at 0 even though the caret moves to 7 before the answer comes.
    appkit::user_input::click(*textView, {2, 8}, 2);  // the middle button, before the first letter
    EXPECT_EQ(textView->selectedRange(), (TextRange{0, 0}));
    ASSERT_EQ(provider->waiting.size(), 1u);
    textView->setSelectedRange({7, 0});  // the caret moves on before the answer comes
    provider->answer(u"its ");
    EXPECT_EQ(textView->string(), u"its one two");
    textView->undo();
    EXPECT_EQ(textView->string(), u"one two") << "a middle-click paste is one undo step";

    // A text view that cannot be edited makes no request at all.
    textView->setEditable(false);
    appkit::user_input::click(*textView, {2, 8}, 2);
    EXPECT_TRUE(provider->waiting.empty()) << "a text that cannot change asks for nothing";
}

}  // namespace
