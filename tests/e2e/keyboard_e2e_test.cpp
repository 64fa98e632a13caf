// The keyboard through the real binary: Tab into and out of the multiline text input, and
// the main menu's key equivalents typed as key presses.
#include <gtest/gtest.h>

#include "e2e_support.h"

using namespace vlm::e2e;

namespace {

using Names = std::vector<std::string>;

void key(HostProcess& host, const char* name, Array modifiers = {}) {
    ok(host.request("ui.key", {{"key", name}, {"modifiers", modifiers}}));
}

}  // namespace

TEST(KeyboardE2E, TabFromAFieldFocusesTheTextInputsTextViewAndShiftTabLeavesIt) {
    HostProcess host({}, cleanEnvironment());
    host.waitFor("ready");
    auto field = mount(host, "MacComboBox", {{"onInputChange", true}}, frame(10, 10, 200, 24));
    auto input = mount(host, "VLMMacTextView", {}, frame(10, 50, 200, 60));
    settle(host);
    ok(host.request("ui.click", {{"tag", field}}));

    std::size_t from = mark(host);
    key(host, "Tab");
    EXPECT_EQ(view(host, input)["textViewFirstResponder"], Value(true));
    ok(host.request("ui.type", {{"text", "hi"}}));
    settle(host);
    EXPECT_EQ(view(host, input)["text"], Value("hi"));
    Names changes;
    for (const auto& e : viewEventsSince(host, from, input))
        if (e.name == "change") changes.push_back(e.body["text"].asString());
    EXPECT_EQ(changes, (Names{"h", "hi"}));
    EXPECT_TRUE(viewEventsSince(host, from, field).empty()) << "the field before has no part in it";

    key(host, "Tab", {"shift"});
    EXPECT_EQ(view(host, input)["textViewFirstResponder"], Value(false));
    EXPECT_EQ(view(host, field)["firstResponder"], Value(true));
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(KeyboardE2E, KeyEquivalentsOfTheMainMenuPerformTheirItems) {
    HostProcess host({}, cleanEnvironment());
    host.waitFor("ready");
    ok(host.request("js.listen", {{"module", "DesktopWindowManager"}, {"event", "openGlobalSettings"}}));

    // Command-, is Settings…: the settings window opens as for a click on the item.
    std::size_t from = mark(host);
    key(host, ",", {"command"});
    settle(host);
    auto runs = messagesSince(host, from, "js.runApplication");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]["moduleName"], Value("GlobalSettingsWindow"));
    // The same key with Option as well, or without Command, is no equivalent.
    from = mark(host);
    key(host, ",", {"command", "option"});
    key(host, ",");
    settle(host);
    EXPECT_TRUE(messagesSince(host, from, "js.runApplication").empty());

    // Command-W closes the key window, each time the one in front.
    ASSERT_EQ(ok(host.request("ui.windows")).asArray().size(), 2u);
    key(host, "w", {"command"});
    auto windows = ok(host.request("ui.windows"));
    ASSERT_EQ(windows.asArray().size(), 1u);
    EXPECT_EQ(windows.asArray()[0]["moduleName"], Value("VelmoraControlDesktopRN"));
    key(host, "w", {"command"});
    EXPECT_TRUE(ok(host.request("ui.windows")).asArray().empty());
    // With no window left, a key that is no equivalent has nowhere to go.
    EXPECT_EQ(errorCode(host.request("ui.key", {{"key", "x"}})), "not_found");
    EXPECT_EQ(host.closeAndWait(), 0);
}
