// The component: its properties record and conversion rules, commands, events and recycling.
#include <gtest/gtest.h>

#include "platform/appkit/text/text_storage.h"

#include <algorithm>

#include "text_input/VLMMacTextViewProps.h"
#include "text_input/text_input_fixture.h"

using namespace vlm;
using foundation::Array;
using foundation::Dictionary;
using foundation::Value;
using text_input::VLMMacTextViewProps;

namespace {

// A record is built from the previous record plus a dictionary. An absent key keeps the previous
// value, a null restores the default, and a value that cannot be converted gives the default and
// logs one stderr line.
TEST(VLMMacTextViewPropsTest, AbsentKeepsNullDefaultsAndBadValuesDefaultWithOneErrorLine) {
    // Defaults: font size 13, editable, and no text colour (an empty pointer, not a system
    // colour).
    VLMMacTextViewProps defaults;
    EXPECT_EQ(defaults.fontSize, 13.0);
    EXPECT_TRUE(defaults.editable);
    EXPECT_FALSE(defaults.textColor);

    // Colours are accepted as an integer or as a dictionary naming a semantic colour. The integer
    // form is checked through its green channel only.
    VLMMacTextViewProps first(defaults, {{"initialText", "hi"},
                                         {"editable", false},
                                         {"maxHeight", 80},
                                         {"fontSize", 15.5},
                                         {"textColor", static_cast<long long>(0xFF336699)},
                                         {"placeholderTextColor", Dictionary{{"semantic", "secondaryLabelColor"}}},
                                         {"testID", "input"}});
    EXPECT_EQ(first.initialText, "hi");
    EXPECT_FALSE(first.editable);
    EXPECT_EQ(first.maxHeight, 80.0);
    EXPECT_EQ(first.fontSize, 15.5);
    ASSERT_TRUE(first.textColor);
    auto rgb = first.textColor->sRGBComponents();
    ASSERT_TRUE(rgb);
    EXPECT_DOUBLE_EQ(rgb->green, 0x66 / 255.0);
    ASSERT_TRUE(first.placeholderTextColor);
    EXPECT_EQ(first.placeholderTextColor->name(), "secondaryLabelColor");
    EXPECT_EQ(first.testID, "input");

    ::testing::internal::CaptureStderr();
    // initialText and testID are absent here. editable is null, and "big" and "red" cannot be
    // converted.
    VLMMacTextViewProps second(first, {{"editable", Value()}, {"fontSize", "big"}, {"textColor", "red"}});
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(second.initialText, "hi");  // absent: kept
    EXPECT_TRUE(second.editable);         // null: default
    EXPECT_EQ(second.fontSize, 13.0);     // unconvertible: default...
    EXPECT_FALSE(second.textColor);
    // Exactly two lines, for fontSize and textColor. The null editable is not logged.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2);  // ...and one line each
    EXPECT_NE(log.find("fontSize"), std::string::npos);
    EXPECT_EQ(second.testID, "input");

    // Colours as the JavaScript package sends them: "#RRGGBBAA" texts and system colour names.
    VLMMacTextViewProps third(first, {{"textColor", "#33669980"}, {"placeholderTextColor", "labelColor"}});
    ASSERT_TRUE(third.textColor);
    // The last byte pair of the "#RRGGBBAA" text becomes alpha: 0x80 gives about 0.502.
    EXPECT_NEAR(third.textColor->sRGBComponents()->alpha, 0x80 / 255.0, 1e-9);
    ASSERT_TRUE(third.placeholderTextColor);
    EXPECT_EQ(third.placeholderTextColor->name(), "labelColor");
}

// Every call returns the same record, and a newly created view starts out holding it.
TEST(VLMMacTextViewPropsTest, OneDefaultRecordIsShared) {
    EXPECT_EQ(VLMMacTextViewProps::defaultSharedProps(), VLMMacTextViewProps::defaultSharedProps());
    auto view = text_input::VLMMacTextView::create();
    EXPECT_EQ(view->props(), VLMMacTextViewProps::defaultSharedProps());
}

class ComponentTest : public vlm::testing::TextInputFixture {
protected:
    std::string text(std::int64_t tag) { return inspect(tag)["text"].asString(); }
    react::UIManager& ui() { return textBridge->uiManager(); }
};

// fontSize 0 is not positive, so 13 is used. The initial text ends in a lone lead byte, so it
// reads as no text and the placeholder shows.
TEST_F(ComponentTest, PropertiesReachTheEditor) {
    std::int64_t tag = mount({{"placeholder", "Say something"},
                              {"editable", false},
                              {"fontSize", 0},
                              {"testID", "composer"},
                              {"accessibilityLabel", "Message"},
                              {"initialText", std::string("bad \xC3")}});
    settle();
    Value state = inspect(tag);
    EXPECT_EQ(state["placeholder"], Value("Say something"));
    EXPECT_EQ(state["placeholderVisible"], Value(true));  // invalid UTF-8 reads as no text
    EXPECT_EQ(state["editable"], Value(false));
    EXPECT_EQ(state["fontSize"], Value(13.0));  // not positive
    EXPECT_EQ(state["inputIdentifier"], Value("composer"));
    EXPECT_EQ(state["inputLabel"], Value("Message"));
    auto textView = editor(tag).textView();
    EXPECT_FALSE(textView->isAccessibilityEnabled());
    EXPECT_TRUE(textView->isSelectable());
    EXPECT_EQ(textView->textColor()->name(), "labelColor");  // unset colours: the system ones
    EXPECT_EQ(textView->insertionPointColor()->name(), "labelColor");
    EXPECT_EQ(editor(tag).placeholderLabel()->textColor()->name(), "placeholderTextColor");
}

// setText accepts a text or a null. A null clears the editor. A missing argument, a number or an
// object leaves the current text unchanged.
TEST_F(ComponentTest, SetTextTakesATextOrANullAndIgnoresAnythingElse) {
    std::int64_t tag = mount({});
    settle();
    // Clearing the recorder here means the final check sees only what the commands caused.
    js->clear();
    struct Case {
        const char* name;
        Array args;
        const char* expected;
    };
    // The cases share one view in this order, so each ignored case is checked against the "hello"
    // set by the first case.
    for (const Case& c : {Case{"text", {Value("hello")}, "hello"}, Case{"no argument", {}, "hello"},
                          Case{"number", {Value(5)}, "hello"}, Case{"object", {Value(Dictionary{})}, "hello"},
                          Case{"null", {Value()}, ""}}) {
        SCOPED_TRACE(c.name);
        ui().command(tag, "setText", c.args);
        EXPECT_EQ(text(tag), c.expected);
    }
    ui().command(tag, "selectAll", {});  // unknown: ignored
    EXPECT_EQ(text(tag), "");
    EXPECT_TRUE(viewEvents().empty());  // programmatic text is never a change
}

// Unmounting resets the content to defaults (empty text, size 13, no auto-grow) and drops the
// event emitter. The next mount then reuses the same view and editor.
TEST_F(ComponentTest, RecycledViewComesBackWithDefaultContent) {
    std::int64_t tag = mount({{"initialText", "a"}, {"placeholder", "p"}, {"fontSize", 18}, {"autoGrow", true}});
    settle();
    // Focusing and typing leave text the user entered. The later "fresh" check shows the remount
    // cleared that state rather than keeping the typed text.
    ui().command(tag, "focus", {});
    type(u"typed");
    auto view = component(tag);
    auto content = view->contentView();
    ui().unmount(tag);
    settle();
    EXPECT_EQ(content->textView()->string(), u"");
    EXPECT_EQ(content->fontSize(), 13);
    EXPECT_FALSE(content->autoGrow());
    EXPECT_FALSE(view->eventEmitter());

    js->clear();
    std::int64_t again = mount({{"initialText", "fresh"}});
    EXPECT_EQ(component(again), view);  // the same view and editor, reused
    EXPECT_EQ(component(again)->contentView(), content);
    EXPECT_EQ(text(again), "fresh");  // the user-edit flag was cleared
    EXPECT_EQ(inspect(again)["placeholder"], Value(""));
    EXPECT_EQ(inspect(again)["fontSize"], Value(13.0));
    // Remounting with new initial text must not emit a change event.
    for (auto& e : viewEvents()) EXPECT_NE(e.name, "change");
}

// The component is released while its content view is still held. Firing the content's change
// callback afterwards must send nothing to JavaScript.
TEST_F(ComponentTest, EventsOfAGoneComponentAreDropped) {
    auto view = text_input::VLMMacTextView::create(foundation::makeRect(0, 0, 200, 40));
    auto content = view->contentView();
    view.reset();
    content->onChangeText()(appkit::TextStorage(u"late"));  // the callback holds the component weakly
    EXPECT_TRUE(js->ofKind("viewEvent").empty());
}

}  // namespace
