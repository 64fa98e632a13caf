/*
 * Exercises the MacSelect control through the controls fixture: each test mounts it with props,
 * then checks the popup's items, selected index and face title against later prop updates and user
 * choices. The fixture keeps the mounted tag and the resolved view, so update, inspect and
 * viewEvents all address the same control. choose goes through the user-input path, so it obeys
 * the enabled state and sends onChange like a real pick. A placeholder adds a leading item with an
 * empty value, and its face gets a secondary-label attributed title while that item is selected.
 */
#include "controls/VLMMacSelect.h"
#include "controls_fixture.h"
#include "platform/appkit/menu_view.h"
#include "platform/appkit/popup_window.h"

namespace vlm::testing {
namespace {

using foundation::Dictionary;
using foundation::Rect;
using foundation::Value;

class SelectTest : public ControlsTest {
protected:
    // Calling it again mounts a fresh control and replaces tag and select, which later checks in
    // the same test rely on.
    void mountSelect(Dictionary props) {
        tag = mount("MacSelect", props);
        select = viewFor<controls::VLMMacSelect>(tag);
    }
    std::string titles() {
        std::string out;
        // Joins titles with commas and no trailing separator, e.g. items Small and Large give
        // "Small,Large".
        for (const auto& item : select->itemArray()) out += (out.empty() ? "" : ",") + item->title();
        return out;
    }
    // Fails the test at once when the item cannot be chosen, so a test that expects a refusal
    // calls choosePopUpItem directly instead.
    void choose(long index) { ASSERT_TRUE(appkit::user_input::choosePopUpItem(*select, index)); }

    std::int64_t tag = 0;
    std::shared_ptr<controls::VLMMacSelect> select;
};

const char* kTwoOptions = R"([{"label":"Small","value":"s"},{"label":"Large","value":"l"}])";

TEST_F(SelectTest, PlaceholderItemIsChosenAndStyledWhileNothingIs) {
    mountSelect({{"placeholder", "Pick a size"}, {"options", json(kTwoOptions)}, {"onChange", true}});
    EXPECT_EQ(inspect(tag),
              R"({"items":[{"title":"Pick a size","value":""},{"title":"Small","value":"s"},{"title":"Large","value":"l"}],)"
              R"("selectedIndex":0,"faceTitle":"Pick a size","faceStyled":true,"enabled":true})");
    ASSERT_TRUE(select->attributedTitle());
    EXPECT_EQ(select->attributedTitle()->foregroundColor->name(), "secondaryLabelColor");
    EXPECT_EQ(select->itemAtIndex(0)->attributedTitle()->text, "Pick a size");

    // A value set by props moves the selection to index 2 (placeholder, Small, Large), drops the
    // styled face and sends no onChange.
    update(tag, {{"selectedValue", "l"}});
    EXPECT_EQ(select->indexOfSelectedItem(), 2);
    EXPECT_FALSE(select->attributedTitle());
    EXPECT_EQ(select->title(), "Large");
    EXPECT_TRUE(viewEvents().empty());
}

TEST_F(SelectTest, UnmatchedValueFallsBackToThePlaceholderOnly) {
    mountSelect({{"placeholder", "None"}, {"options", json(kTwoOptions)}, {"selectedValue", "s"}});
    update(tag, {{"selectedValue", "zzz"}});
    EXPECT_EQ(select->indexOfSelectedItem(), 0);

    // Without a placeholder there is nothing to fall back to, so an unknown value keeps the
    // previous selection, index 1 (Large).
    mountSelect({{"options", json(kTwoOptions)}, {"selectedValue", "l"}});
    update(tag, {{"selectedValue", "zzz"}});
    EXPECT_EQ(select->indexOfSelectedItem(), 1);
    EXPECT_FALSE(select->attributedTitle());
}

TEST_F(SelectTest, UserChoicesAreReportedWithTheItemValue) {
    mountSelect({{"placeholder", "None"}, {"options", json(kTwoOptions)}, {"selectedValue", "s"}, {"onChange", true}});
    choose(2);
    choose(0);
    EXPECT_EQ(viewEvents(), (std::vector<std::string>{R"(onChange {"value":"l"})", R"(onChange {"value":""})"}));
    EXPECT_TRUE(select->attributedTitle());
    // The choice does not change the wanted value: the next rebuild restores it.
    update(tag, {{"options", json(kTwoOptions)}});
    EXPECT_EQ(select->indexOfSelectedItem(), 1);
    update(tag, {{"enabled", false}});
    EXPECT_FALSE(appkit::user_input::choosePopUpItem(*select, 2));
}

TEST_F(SelectTest, TitlesAreUniqueAndThePlaceholderIsKnownByPlaceAndValue) {
    mountSelect({{"options", json(R"([{"label":"A","value":"same"},{"label":"B","value":"same"},)"
                                  R"({"label":"Dup","value":"1"},{"label":"Dup","value":"2"}])")},
                 {"selectedValue", "same"}});
    // Duplicate titles collapse into one item, but that Dup item carries the later option's value
    // "2"; the repeated value "same" selects the first match, index 0.
    EXPECT_EQ(titles(), "A,B,Dup");
    EXPECT_EQ(select->itemAtIndex(2)->representedObject(), Value("2"));
    EXPECT_EQ(select->indexOfSelectedItem(), 0);

    // An option titled like the placeholder replaces the placeholder item.
    mountSelect({{"placeholder", "Any"}, {"options", json(R"([{"label":"Any","value":"any"},{"value":"x"}])")}});
    EXPECT_EQ(titles(), "Any,x");
    EXPECT_FALSE(select->isPlaceholderItem(select->itemAtIndex(0)));
    EXPECT_FALSE(select->attributedTitle());
}

TEST_F(SelectTest, ClearingThePlaceholderRebuildsAndReselects) {
    mountSelect({{"placeholder", "None"}, {"options", json(kTwoOptions)}, {"selectedValue", "l"}});
    update(tag, {{"placeholder", Value()}});
    EXPECT_EQ(titles(), "Small,Large");
    EXPECT_EQ(select->titleOfSelectedItem(), "Large");
}

TEST_F(SelectTest, WithoutCallbackAChoiceLeavesTheFaceAlone) {
    mountSelect({{"placeholder", "None"}, {"options", json(kTwoOptions)}});
    ASSERT_TRUE(select->attributedTitle());
    choose(1);
    EXPECT_EQ(select->indexOfSelectedItem(), 1);
    EXPECT_TRUE(select->attributedTitle());  // not restyled
    EXPECT_TRUE(viewEvents().empty());
}

// A person's way: a press opens the menu, a click on a row chooses it through the same
// path as a choice made by the automation channel, so onChange goes out once.
TEST_F(SelectTest, APressOpensTheMenuAndAPointerChoiceSendsOnChange) {
    mountSelect({{"placeholder", "Pick a size"}, {"options", json(kTwoOptions)}, {"onChange", true}});
    click(*select, {100, 15});
    settle();
    // The press opens exactly one popup window, and its content view is the menu.
    ASSERT_EQ(window->popups().size(), 1u);
    auto menu = std::dynamic_pointer_cast<appkit::MenuView>(window->popups()[0]->contentView());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->highlightedIndex(), 0) << "the placeholder, chosen now";
    Rect row = menu->rectOfItem(2);
    click(*menu, {row.midX(), row.midY()});
    EXPECT_TRUE(window->popups().empty());
    EXPECT_EQ(viewEvents(), (std::vector<std::string>{R"(onChange {"value":"l"})"}));
    EXPECT_EQ(select->titleOfSelectedItem(), "Large");
    EXPECT_FALSE(select->attributedTitle());
}

}  // namespace
}  // namespace vlm::testing
