// The launch: harness switches, the root module, the initial properties, the first window.
#include <gtest/gtest.h>

#include "platform/foundation/json.h"
#include "shell/initial_props.h"
#include "shell_fixture.h"

namespace vlm::testing {
namespace {

using foundation::Dictionary;
using foundation::Value;
using shell::HarnessSwitch;
using shell::HarnessSwitches;

class LaunchTest : public ShellFixture {};

// Each case sets the variable and the arguments afresh before resolve(), so no case inherits the
// previous one's state. Read together, the cases show that the variable counts only when it is
// exactly 1, true or yes in any letter case: a leading space, a trailing newline, "on", "0" or an
// empty value leave it off. The argument must match whole and in lower case, at any position in
// the list.
TEST_F(LaunchTest, ScrollTestSwitchReadsTheVariableThenTheArgument) {
    struct Case {
        // An absent value means the variable is left unset for that case, not set to an empty
        // text.
        std::optional<std::string> variable;
        std::vector<std::string> arguments;
        // Expected for both isOn(ScrollTest) and isHarnessRun(), since no other switch is ever
        // turned on in these cases.
        bool on;
    };
    const Case cases[] = {
        {"1", {}, true},
        {"TRUE", {}, true},
        {"Yes", {}, true},
        {"true", {}, true},
        {" 1", {}, false},
        {"1\n", {}, false},
        {"on", {}, false},
        {"0", {}, false},
        {"", {}, false},
        {std::nullopt, {"--scroll-test-harness"}, true},
        {std::nullopt, {"--other", "--scroll-test-harness", "--more"}, true},
        {"0", {"--scroll-test-harness"}, true},  // the argument still counts when the variable says no
        {std::nullopt, {"--Scroll-Test-Harness"}, false},
        {std::nullopt, {"--scroll-test-harness=1"}, false},
        {std::nullopt, {"scroll-test-harness"}, false},
        {std::nullopt, {"--scroll-test-harness "}, false},
    };
    for (const auto& c : cases) {
        env.set("VLM_ENABLE_SCROLL_TEST_HARNESS", c.variable);
        setArguments(c.arguments);
        auto switches = HarnessSwitches::resolve();
        // Only the first argument is traced, so the case with "--scroll-test-harness" in the
        // middle shows up as "--other" in a failure.
        SCOPED_TRACE(c.variable.value_or("<absent>") + " / " + (c.arguments.empty() ? "" : c.arguments[0]));
        EXPECT_EQ(switches.isOn(HarnessSwitch::ScrollTest), c.on);
        EXPECT_EQ(switches.isHarnessRun(), c.on);
    }
}

// For every row of the switch table, turning on only its variable, or only its launch argument,
// must turn on exactly that switch and leave every other switch off.
TEST_F(LaunchTest, EverySwitchHasItsVariableAndItsArgument) {
    for (const auto& info : shell::harnessSwitchTable()) {
        SCOPED_TRACE(info.environmentVariable);
        env.set(info.environmentVariable, "yes");
        setArguments({});
        auto byVariable = HarnessSwitches::resolve();
        // The variable is unset before the argument run so that byArgument reflects the argument
        // alone.
        env.unset(info.environmentVariable);
        setArguments({info.launchArgument});
        auto byArgument = HarnessSwitches::resolve();
        for (const auto& other : shell::harnessSwitchTable()) {
            EXPECT_EQ(byVariable.isOn(other.which), other.which == info.which);
            EXPECT_EQ(byArgument.isOn(other.which), other.which == info.which);
        }
        // With a single switch on, no other switch can outrank it, so the module name comes
        // straight from that switch's table row.
        EXPECT_EQ(byVariable.rootModuleName(), info.rootModuleName);
    }
}

TEST_F(LaunchTest, RootModuleFollowsThePrecedenceOfTheSwitches) {
    // Highest precedence first; each switch wins over every switch after it.
    const std::vector<std::pair<HarnessSwitch, std::string>> precedence = {
        {HarnessSwitch::ActionDisplay, "DesktopActionDisplayHarness"},
        {HarnessSwitch::RichSessionUi, "DesktopRichSessionUiHarness"},
        {HarnessSwitch::DesktopWorkspace, "DesktopWorkspaceHarness"},
        {HarnessSwitch::ConnectionsPanel, "DesktopConnectionsPanelHarness"},
        {HarnessSwitch::MarkdownGeometry, "DesktopMarkdownGeometryHarness"},
        {HarnessSwitch::TranscriptRangeNavigation, "DesktopTranscriptRangeNavigationHarness"},
        {HarnessSwitch::NotificationRail, "DesktopNotificationRailHarness"},
        {HarnessSwitch::SessionFiltersPopover, "SessionFiltersPopoverHarness"},
        {HarnessSwitch::TranscriptScrollPersistence, "TranscriptScrollPersistenceHarness"},
        {HarnessSwitch::ScrollTest, "ProgressiveScrollHarness"},
    };
    // Row i turns on its own switch and every switch of lower precedence, so row i's module must
    // win. With i = 0 all ten are on and DesktopActionDisplayHarness wins; with i = 9 only
    // ScrollTest is on and gives ProgressiveScrollHarness.
    for (std::size_t i = 0; i < precedence.size(); ++i) {
        HarnessSwitches switches;
        for (std::size_t j = i; j < precedence.size(); ++j) switches.set(precedence[j].first, true);
        EXPECT_EQ(switches.rootModuleName(), precedence[i].second);
    }
    // With no switch on, the main component is the root module and the run does not count as a
    // harness run.
    EXPECT_EQ(HarnessSwitches().rootModuleName(), "VelmoraControlDesktopRN");
    EXPECT_FALSE(HarnessSwitches().isHarnessRun());
}

// The seven fields are, in order, the values expected in the first seven entries of the initial
// properties: tab strip style, follow active tab, switch connection, base font size 15, header
// size, recent sessions window and double-click action.
shell::LaunchPreferences defaultPreferences() {
    return {"toolbarTabs", true, false, 15, "normal", "3d", "preview"};
}

TEST_F(LaunchTest, InitialPropertiesHoldTheSeventeenEntriesInOrderWithTheirDefaults) {
    auto props = shell::buildInitialProps(HarnessSwitches(), defaultPreferences());
    // With no switch on and no harness variable set, the last ten entries take their defaults: the
    // count is the text "0", not a number, the run ID is empty, both backing lists are
    // "scrollView", grow-only is false and restore-ready is true.
    Dictionary expected{
        {"initialTabStripStyle", "toolbarTabs"},
        {"initialSessionsFollowActiveTabEnabled", true},
        {"initialSwitchConnectionWithActiveTabEnabled", false},
        {"initialMarkdownBaseFontSize", 15},
        {"initialMarkdownHeaderSize", "normal"},
        {"initialRecentSessionsWindow", "3d"},
        {"initialSessionDoubleClickAction", "preview"},
        {"enableScrollTestHarness", false},
        {"enableMarkdownGeometryHarness", false},
        {"connectionsHarnessCount", "0"},
        {"connectionsHarnessPreset", "default"},
        {"scrollHarnessRunId", ""},
        {"scrollHarnessBackingList", "scrollView"},
        {"scrollHarnessGrowOnly", false},
        {"transcriptScrollListImplementation", "scrollView"},
        {"progressiveScrollBackingList", "scrollView"},
        {"initialRestoreReady", true},
    };
    // Compared as JSON so that the order of the entries counts too.
    EXPECT_EQ(foundation::toJson(props), foundation::toJson(expected));
}

// The variables' values reach the properties unparsed and untrimmed; only the grow-only and
// restore-ready variables are read as flags.
TEST_F(LaunchTest, InitialPropertiesPassHarnessVariablesOnAsFound) {
    env.set("VLM_CONNECTIONS_HARNESS_COUNT", "12");
    env.set("VLM_CONNECTIONS_HARNESS_PRESET", " wide ");
    env.set("VLM_SCROLL_HARNESS_RUN_ID", "");
    env.set("VLM_PROGRESSIVE_SCROLL_BACKING_LIST", "flatList");
    env.set("VLM_PROGRESSIVE_SCROLL_GROW_ONLY", "YES");
    env.set("VLM_TRANSCRIPT_SCROLL_LIST_IMPLEMENTATION", "legend");
    // Setting this variable to "yes" turns initialRestoreReady to false; the flag's sense is the
    // inverse of its entry's.
    env.set("VLM_TRANSCRIPT_SCROLL_RESTORE_READY_FALSE", "yes");
    HarnessSwitches switches;
    switches.set(HarnessSwitch::ScrollTest, true);
    switches.set(HarnessSwitch::MarkdownGeometry, true);
    Value props = shell::buildInitialProps(switches, {"codeTabs", false, true, 17, "small", "1w", "open"});
    // Still seventeen: without the human-time argument no fixture entry is added.
    EXPECT_EQ(props.asDict().size(), 17u);
    EXPECT_EQ(props["initialTabStripStyle"], Value("codeTabs"));
    EXPECT_EQ(props["initialMarkdownBaseFontSize"], Value(17));
    EXPECT_EQ(props["enableScrollTestHarness"], Value(true));
    EXPECT_EQ(props["enableMarkdownGeometryHarness"], Value(true));
    EXPECT_EQ(props["connectionsHarnessCount"], Value("12"));  // a text, not a number
    // The spaces around the preset survive, so the value is not trimmed.
    EXPECT_EQ(props["connectionsHarnessPreset"], Value(" wide "));
    // A variable set to an empty text still gives an empty run ID, the same as the default.
    EXPECT_EQ(props["scrollHarnessRunId"], Value(""));
    // The one backing-list variable feeds both scrollHarnessBackingList and
    // progressiveScrollBackingList.
    EXPECT_EQ(props["scrollHarnessBackingList"], Value("flatList"));
    EXPECT_EQ(props["progressiveScrollBackingList"], Value("flatList"));
    // "YES" in capitals turns grow-only on, the same letter-case rule as the switch variables.
    EXPECT_EQ(props["scrollHarnessGrowOnly"], Value(true));
    EXPECT_EQ(props["transcriptScrollListImplementation"], Value("legend"));
    EXPECT_EQ(props["initialRestoreReady"], Value(false));
}

TEST_F(LaunchTest, FixtureIsPassedOnlyAsAnObjectAndOnlyWithItsArgument) {
    struct Case {
        bool argument;
        std::optional<std::string> fixture;
        std::optional<Value> expected;
    };
    // Only a JSON object is passed on. An array, a string, malformed text, an empty text or an
    // unset variable drop the entry, and so does a valid object when the argument is absent.
    const Case cases[] = {
        {true, R"({"now": 1700000000000, "zone": "UTC"})", Dictionary{{"now", 1700000000000LL}, {"zone", "UTC"}}},
        {true, "{}", Dictionary{}},
        {true, "[1, 2]", std::nullopt},
        {true, "\"text\"", std::nullopt},
        {true, "{not json", std::nullopt},
        {true, "", std::nullopt},
        {true, std::nullopt, std::nullopt},
        {false, R"({"now": 1})", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture.value_or("<absent>"));
        setArguments(c.argument ? std::vector<std::string>{"--human-time-native-test"} : std::vector<std::string>{});
        env.set("VLM_HUMAN_TIME_NATIVE_FIXTURE_JSON", c.fixture);
        auto props = shell::buildInitialProps(HarnessSwitches(), defaultPreferences());
        const Value* fixture = props.find("humanTimeNativeFixture");
        ASSERT_EQ(fixture != nullptr, c.expected.has_value());
        if (fixture) {
            EXPECT_EQ(*fixture, *c.expected);
        }
        // Seventeen base entries plus humanTimeNativeFixture gives eighteen when the fixture is
        // accepted.
        EXPECT_EQ(props.size(), c.expected ? 18u : 17u);
    }
}

TEST_F(LaunchTest, PlainLaunchRunsTheMainComponentWithTheStoredPreferences) {
    defaults().setObject("Velmora.TabStripStyle", "underlineTabs");
    // The stored 13 comes back as 14, both in the defaults after launch and in the first run's
    // properties, so the change happens before the properties are built.
    defaults().setObject("Velmora.MarkdownBaseFontSize", 13);  // migrated at launch
    auto d = launch();

    EXPECT_EQ(d->moduleName, "VelmoraControlDesktopRN");
    ASSERT_TRUE(d->window);
    EXPECT_EQ(d->window->title(), "VelmoraControlDesktopRN");
    // A plain launch sets no accessibility identifier; harness launches set one (see the harness
    // launch test).
    EXPECT_EQ(d->window->accessibilityIdentifier(), "");
    // The development loading view stays enabled on plain launches and is turned off in harness
    // runs.
    EXPECT_TRUE(react::isDevLoadingViewEnabled());
    ASSERT_TRUE(d->mainWindows);
    EXPECT_EQ(*d->mainWindows, std::vector{d->window});
    EXPECT_EQ(defaults().objectForKey("Velmora.MarkdownBaseFontSize"), Value(14));

    auto run = runs();
    ASSERT_EQ(run.size(), 1u);
    EXPECT_EQ(run[0].module, "VelmoraControlDesktopRN");
    // The body sent to the module is the same value the delegate keeps as initialProps, which
    // later windows also draw on.
    EXPECT_EQ(run[0].body, d->initialProps);
    EXPECT_EQ(run[0].body["initialTabStripStyle"], Value("underlineTabs"));
    EXPECT_EQ(run[0].body["initialMarkdownBaseFontSize"], Value(14));
    // No harness menu: the resource's Help menu stays last.
    EXPECT_EQ(appkit::Application::shared().mainMenu()->items().back()->title(), "Help");
}

// The connections panel switch comes from the argument and the markdown geometry switch from the
// variable. The connections panel ranks higher, so it names the module, yet the geometry flag
// still reaches the properties.
TEST_F(LaunchTest, HarnessLaunchNamesAndFrontsTheWindow) {
    env.set("VLM_ENABLE_MARKDOWN_GEOMETRY_HARNESS", "1");
    setArguments({"--connections-panel-harness"});
    auto d = launch();

    EXPECT_EQ(d->moduleName, "DesktopConnectionsPanelHarness");
    EXPECT_FALSE(react::isDevLoadingViewEnabled());
    ASSERT_TRUE(d->window);
    EXPECT_EQ(d->window->title(), "DesktopConnectionsPanelHarness");
    EXPECT_EQ(d->window->accessibilityLabel(), "DesktopConnectionsPanelHarness");
    // The identifier is the module name with "Window" appended.
    EXPECT_EQ(d->window->accessibilityIdentifier(), "DesktopConnectionsPanelHarnessWindow");
    EXPECT_TRUE(d->window->isKeyWindow());
    EXPECT_TRUE(appkit::Application::shared().isActive());
    auto run = runs();
    ASSERT_EQ(run.size(), 1u);
    EXPECT_EQ(run[0].module, "DesktopConnectionsPanelHarness");
    EXPECT_EQ(run[0].body["enableMarkdownGeometryHarness"], Value(true));
    EXPECT_EQ(run[0].body["enableScrollTestHarness"], Value(false));
}

TEST_F(LaunchTest, BundleLocationIsTheSameInHarnessRuns) {
    // A delegate that is never launched gives the reference URL, so a harness launch must not move
    // the bundle.
    auto plain = std::make_shared<shell::AppDelegate>()->bundleURL();
    env.set("VLM_ENABLE_SCROLL_TEST_HARNESS", "1");
    auto d = launch();
    EXPECT_EQ(d->bundleURL(), plain);
    EXPECT_EQ(d->loadedBundleURL(), plain);
}

TEST_F(LaunchTest, LaunchWithoutAMainMenuInstallsNothingAndStillHandlesRequests) {
    env.set("VLM_ENABLE_SCROLL_TEST_HARNESS", "1");
    // Launching with no main menu leaves every kept menu item null. Requests still arrive by
    // notification, which is why the font size below is stored anyway.
    auto d = launch(nullptr);
    EXPECT_FALSE(d->toolbarTabsMenuItem);
    EXPECT_FALSE(d->globalSettingsMenuItem);
    EXPECT_FALSE(d->markdownBaseFontSizeMenuItems);
    foundation::NotificationCenter::defaultCenter().post(
        "Velmora.DesktopGlobalSettingRequested", nullptr, Dictionary{{"key", "baseFontSize"}, {"value", 16}});
    EXPECT_EQ(defaults().objectForKey("Velmora.MarkdownBaseFontSize"), Value(16));
}

}  // namespace
}  // namespace vlm::testing
