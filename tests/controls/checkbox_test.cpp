/*
 * Drives the MacCheckbox component through the shared controls fixture. A user click toggles the
 * box and, only while an onChange callback is installed and the box is enabled, reports the state
 * it lands in. Property updates set the state, title and enabled flag without sending events.
 * Cleared properties fall back to off, an empty title and enabled.
 */
#include "controls/VLMMacCheckbox.h"
#include "controls_fixture.h"

namespace vlm::testing {
namespace {

using foundation::Value;
using Checkbox = controls::VLMMacCheckbox;

class CheckboxTest : public ControlsTest {};

TEST_F(CheckboxTest, UserClickTogglesThenReportsTheNewState) {
    auto tag = mount("MacCheckbox", {{"label", "Remember me"}, {"onChange", true}});
    auto box = viewFor<Checkbox>(tag);
    EXPECT_EQ(box->buttonType(), appkit::ButtonType::Switch);

    // The first click turns the box on and the second turns it back off, and each reports the new
    // state rather than the old one.
    click(*box, {5, 5});
    EXPECT_EQ(viewEvents(), (std::vector<std::string>{R"(onChange {"value":true})"}));
    EXPECT_EQ(inspect(tag), R"({"title":"Remember me","state":"on","enabled":true})");

    click(*box, {5, 5});
    EXPECT_EQ(viewEvents(), (std::vector<std::string>{R"(onChange {"value":false})"}));
    EXPECT_EQ(box->state(), appkit::ControlState::Off);
}

TEST_F(CheckboxTest, PropertiesSetStateSilentlyAndClearToDefaults) {
    auto tag = mount("MacCheckbox", {{"label", "Sync"}, {"onChange", true}, {"enabled", false}});
    auto box = viewFor<Checkbox>(tag);
    update(tag, {{"value", true}});
    EXPECT_EQ(box->state(), appkit::ControlState::On);
    EXPECT_FALSE(box->isEnabled());

    // An empty Value clears each property, so inspect shows the defaults, and setting the state
    // from props sends no onChange.
    update(tag, {{"value", Value()}, {"label", Value()}, {"enabled", Value()}});
    EXPECT_EQ(inspect(tag), R"({"title":"","state":"off","enabled":true})");
    EXPECT_TRUE(viewEvents().empty());
}

TEST_F(CheckboxTest, ClicksThatSendNothing) {
    auto tag = mount("MacCheckbox", {{"label", "Quiet"}});
    auto box = viewFor<Checkbox>(tag);
    // No callback: the box still toggles.
    click(*box, {5, 5});
    EXPECT_EQ(box->state(), appkit::ControlState::On);

    // A callback installed and removed again.
    update(tag, {{"onChange", true}});
    // Setting onChange to false removes the callback again, so this click toggles the box back to
    // Off without sending anything.
    update(tag, {{"onChange", false}});
    click(*box, {5, 5});
    EXPECT_EQ(box->state(), appkit::ControlState::Off);

    // Disabled: the click does nothing at all.
    update(tag, {{"onChange", true}, {"enabled", false}});
    click(*box, {5, 5});
    EXPECT_EQ(box->state(), appkit::ControlState::Off);
    EXPECT_TRUE(viewEvents().empty());
}

}  // namespace
}  // namespace vlm::testing
