/*
 * Tests the MacComboBox component. It checks which option entries become list items and how a
 * pick, the list's arrow and Return send onChange or onSubmitValue. Every user edit sends
 * onInputChange while property updates stay silent, and the field moves by words and answers undo
 * and redo. The fixture mounts each combo with all three callbacks on, keeps its tag and view, and
 * reads the list back by index, while viewEvents() drains what was sent so each expectation sees
 * only new events.
 */
#include "controls/VLMMacComboBox.h"
#include "controls_fixture.h"
#include "platform/appkit/popup_window.h"
#include "platform/foundation/json.h"

namespace vlm::testing {
namespace {

using foundation::Dictionary;
using foundation::Value;
using appkit::kKeyCodeDelete;
using appkit::kKeyCodeEnter;
using appkit::kKeyCodeEscape;
using appkit::kKeyCodeReturn;
using appkit::kKeyCodeTab;

class ComboBoxTest : public ControlsTest {
protected:
    // Adds true only for the event props the caller left out, so a test can still pass one as
    // false or empty.
    std::int64_t mountCombo(Dictionary props = {}) {
        for (const char* event : {"onInputChange", "onChange", "onSubmitValue"})
            if (!props.contains(event)) props.set(event, true);
        tag = mount("MacComboBox", props);
        combo = viewFor<controls::VLMMacComboBox>(tag);
        return tag;
    }
    std::vector<std::string> items() {
        std::vector<std::string> out;
        for (long i = 0; i < combo->numberOfItems(); ++i) out.push_back(combo->itemTitleAtIndex(i));
        return out;
    }
    // Clicks inside the field near its left edge to give it the keyboard.
    void focus() { click(*combo, {5, 5}); }

    std::int64_t tag = 0;
    std::shared_ptr<controls::VLMMacComboBox> combo;
};

TEST_F(ComboBoxTest, ListsEntriesThatHaveAValue) {
    struct Case {
        const char* optionsJson;
        std::vector<std::string> items;
    };
    // An entry is listed only if its value is a non-empty string, and it shows its label, or the
    // value when the label is missing, empty or not a string. Bare strings, null, nested arrays
    // and a non-array options value give no items.
    const Case cases[] = {
        {R"([{"label":"Alpha","value":"a"},{"label":"","value":"b"},{"label":"Gamma","value":""}])", {"Alpha", "b"}},
        {R"(["plain",{"label":"Beta","value":"b"}])", {"Beta"}},
        {R"([{"value":"x"},{"label":5,"value":"y"},{"label":"Z","value":7},null,[1]])", {"x", "y"}},
        {R"({"label":"not a list","value":"v"})", {}},
    };
    mountCombo();
    for (const auto& c : cases) {
        update(tag, {{"options", json(c.optionsJson)}});
        EXPECT_EQ(items(), c.items) << c.optionsJson;
    }
}

TEST_F(ComboBoxTest, PickSendsTheOptionValueAndShowsTheLabel) {
    mountCombo({{"options", json(R"(["plain",{"label":"Beta","value":"b"}])")}});
    // Index 0 is Beta, because the bare string gives no row, and index 1 lies past the only item,
    // so that pick fails.
    ASSERT_TRUE(appkit::user_input::pickComboBoxItem(*combo, 0));
    EXPECT_EQ(viewEvents(), (std::vector<std::string>{R"(onChange {"value":"b"})"}));
    EXPECT_EQ(combo->stringValue(), "Beta");
    EXPECT_FALSE(appkit::user_input::pickComboBoxItem(*combo, 1));
}

TEST_F(ComboBoxTest, TheArrowOpensTheListAndReturnPicksAsAPickDoes) {
    mountCombo({{"options", json(R"([{"label":"Alpha","value":"a"},{"label":"Beta","value":"b"}])")}});
    auto frame = combo->bounds();
    // A click 6 points in from the right edge, at half the height, opens the list popup.
    click(*combo, {frame.size.width - 6, frame.size.height / 2});
    settle();
    ASSERT_EQ(window->popups().size(), 1u);
    EXPECT_EQ(window->popups()[0]->kind(), appkit::PopupKind::List);
    // Two Down arrows land on the second row, Beta, and Return then sends its value and closes the
    // list as a pick does.
    key(appkit::kKeyCodeDownArrow);
    key(appkit::kKeyCodeDownArrow);
    key(appkit::kKeyCodeReturn, u"\r");
    EXPECT_TRUE(window->popups().empty());
    EXPECT_EQ(viewEvents(), (std::vector<std::string>{R"(onChange {"value":"b"})"}));
    EXPECT_EQ(combo->stringValue(), "Beta");

    // With no row for the text, Return closes the list and submits the text as usual.
    focus();
    // The paste appends to the picked text, giving BetaZed, which matches no row.
    appkit::user_input::paste(*window, u"Zed");
    click(*combo, {frame.size.width - 6, frame.size.height / 2});
    settle();
    ASSERT_EQ(window->popups().size(), 1u);
    // Drains the onInputChange from the paste so that only Return's event is checked.
    viewEvents();
    key(appkit::kKeyCodeReturn, u"\r");
    EXPECT_TRUE(window->popups().empty());
    EXPECT_EQ(viewEvents(), (std::vector<std::string>{R"(onSubmitValue {"value":"BetaZed"})"}));
}

TEST_F(ComboBoxTest, EveryUserEditIsReported) {
    mountCombo();
    focus();
    // The typing, the deletion and the paste each report the whole text after the change: a, ab,
    // a, axyz.
    appkit::user_input::typeText(*window, u"ab");
    key(kKeyCodeDelete);
    appkit::user_input::paste(*window, u"xyz");
    EXPECT_EQ(viewEvents(), (std::vector<std::string>{R"(onInputChange {"value":"a"})", R"(onInputChange {"value":"ab"})",
                                                      R"(onInputChange {"value":"a"})",
                                                      R"(onInputChange {"value":"axyz"})"}));
}

TEST_F(ComboBoxTest, PropertiesNeverDisturbTheTypedTextOrSendEvents) {
    mountCombo({{"options", json(R"([{"label":"One","value":"1"}])")}});
    focus();
    appkit::user_input::typeText(*window, u"hel");
    // Drops the typing's events so the property updates below can be shown to send none.
    viewEvents();

    update(tag, {{"options", json(R"([{"label":"Two","value":"2"},{"label":"Three","value":"3"}])")}});
    EXPECT_EQ(items(), (std::vector<std::string>{"Two", "Three"}));
    EXPECT_EQ(combo->stringValue(), "hel");

    // Echoing the text back leaves the field (and its caret) alone; a new text replaces it.
    update(tag, {{"inputValue", "hel"}});
    // The caret stays after the three typed characters because the echoed text equals the field's
    // own.
    EXPECT_EQ(combo->selectedRange(), (appkit::TextRange{3, 0}));
    update(tag, {{"inputValue", "world"}});
    EXPECT_EQ(combo->stringValue(), "world");
    EXPECT_TRUE(viewEvents().empty());
}

TEST_F(ComboBoxTest, ReturnSubmitsWithoutEndingTheEdit) {
    mountCombo();
    focus();
    // Return and keypad Enter each submit the current text, which is empty here.
    key(kKeyCodeReturn, u"\r");
    key(kKeyCodeEnter, u"\x03");
    EXPECT_EQ(viewEvents(),
              (std::vector<std::string>{R"(onSubmitValue {"value":""})", R"(onSubmitValue {"value":""})"}));

    // Without the callback Return does nothing at all: no action, the edit goes on.
    int actions = 0;
    // Counts actions sent to the combo's own target, to show that Return without onSubmitValue
    // sends none.
    struct Counter : foundation::Object {
        int* count;
        explicit Counter(int* c) : count(c) {}
        bool respondsToSelector(const std::string& s) const override { return s == "fieldAction"; }
        bool performSelector(const std::string&, const foundation::ObjectPtr&) override { return ++*count, true; }
    };
    auto counter = std::make_shared<Counter>(&actions);
    combo->setTarget(counter);
    combo->setAction("fieldAction");
    update(tag, {{"onSubmitValue", Value()}});
    appkit::user_input::typeText(*window, u"q");
    key(kKeyCodeReturn, u"\r");
    // The field is still first responder with its caret after the q, so the edit was not ended.
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(window->firstResponder(), combo);
    EXPECT_EQ(combo->selectedRange(), (appkit::TextRange{1, 0}));
    EXPECT_EQ(viewEvents(), (std::vector<std::string>{R"(onInputChange {"value":"q"})"}));
}

TEST_F(ComboBoxTest, TabAndEscapeKeepTheirUsualEffect) {
    mountCombo();
    auto second = mount("MacComboBox", {}, foundation::makeRect(10, 60, 200, 30));
    focus();
    // Escape leaves the first field focused, and Tab then moves focus to the second combo, mounted
    // 50 points lower.
    key(kKeyCodeEscape, u"\x1b");
    EXPECT_EQ(window->firstResponder(), combo);
    key(kKeyCodeTab, u"\t");
    EXPECT_EQ(window->firstResponder(), bridge()->uiManager().viewForTag(second));
    EXPECT_TRUE(viewEvents().empty());
}

// The field edits with the keys of a desktop field and answers the Edit menu's Select All,
// Undo and Redo (each enabled only while it can act), every change reported as typing is.
TEST_F(ComboBoxTest, TheFieldMovesByWordsAndAnswersSelectAllUndoAndRedo) {
    mountCombo();
    // selectAll is checked before focus because it is offered only while this field has the
    // keyboard.
    EXPECT_FALSE(combo->respondsToSelector("selectAll")) << "not while another view has the keyboard";
    focus();
    appkit::user_input::typeText(*window, u"hello big world");
    // Control-Left moves back one word, from the end of hello big world at 15 to the start of
    // world at 10.
    key(appkit::kKeyCodeLeftArrow, u"", appkit::kControlKeyMask);
    EXPECT_EQ(combo->selectedRange(), (appkit::TextRange{10, 0}));
    // With Shift added the selection grows back to the start of big, at location 6 with length 4.
    key(appkit::kKeyCodeLeftArrow, u"", appkit::kControlKeyMask | appkit::kShiftKeyMask);
    EXPECT_EQ(combo->selectedRange(), (appkit::TextRange{6, 4}));
    // Control-Delete removes the selection here, and later, with the caret at the end, it removes
    // the last word and leaves hello followed by a space.
    key(kKeyCodeDelete, u"\x7f", appkit::kControlKeyMask);
    EXPECT_EQ(combo->stringValue(), "hello world");
    key(appkit::kKeyCodeEnd);
    key(kKeyCodeDelete, u"\x7f", appkit::kControlKeyMask);
    EXPECT_EQ(combo->stringValue(), "hello ");
    viewEvents();

    // Three undos walk back through the two word deletions and then the whole typing, which was a
    // single step.
    ASSERT_TRUE(combo->respondsToSelector("undo"));
    EXPECT_FALSE(combo->respondsToSelector("redo"));
    EXPECT_TRUE(window->firstResponder()->tryToPerform("undo", nullptr));
    EXPECT_EQ(combo->stringValue(), "hello world");
    EXPECT_TRUE(window->firstResponder()->tryToPerform("undo", nullptr));
    EXPECT_EQ(combo->stringValue(), "hello big world");
    EXPECT_TRUE(window->firstResponder()->tryToPerform("undo", nullptr));
    EXPECT_EQ(combo->stringValue(), "") << "the typing was one step";
    // With nothing left to undo, undo is no longer offered, and redo restores the typed text; each
    // undo and redo is reported as typing is.
    EXPECT_FALSE(combo->respondsToSelector("undo"));
    EXPECT_TRUE(window->firstResponder()->tryToPerform("redo", nullptr));
    EXPECT_EQ(combo->stringValue(), "hello big world");
    EXPECT_EQ(viewEvents(), (std::vector<std::string>{R"(onInputChange {"value":"hello world"})",
                                                      R"(onInputChange {"value":"hello big world"})",
                                                      R"(onInputChange {"value":""})",
                                                      R"(onInputChange {"value":"hello big world"})"}));

    EXPECT_TRUE(window->firstResponder()->tryToPerform("selectAll", nullptr));
    // Select All covers all 15 characters of the restored text.
    EXPECT_EQ(combo->selectedRange(), (appkit::TextRange{0, 15}));
    // Text the JavaScript side sets is not the user's: nothing of it can be undone.
    update(tag, {{"inputValue", "new"}});
    EXPECT_FALSE(combo->respondsToSelector("undo"));
}

TEST_F(ComboBoxTest, ClearedPropertiesTakeTheirDefaults) {
    mountCombo({{"options", json(R"([{"label":"One","value":"1"}])")},
                {"placeholder", "Search"},
                {"enabled", false},
                {"inputValue", "kept"}});
    EXPECT_EQ(inspect(tag), R"({"text":"kept","placeholder":"Search","items":["One"],"enabled":false})");
    update(tag, {{"options", Value()}, {"placeholder", Value()}, {"enabled", Value()}});
    EXPECT_EQ(inspect(tag), R"({"text":"kept","placeholder":"","items":[],"enabled":true})");
}

}  // namespace
}  // namespace vlm::testing
