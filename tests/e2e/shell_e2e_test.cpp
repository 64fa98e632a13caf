/*
 * End-to-end checks on the desktop shell, each launching a fresh host process with a clean
 * environment and driving it through requests on its input. The tests cover how the menu bar is
 * composed from the menu resource and the harness switches, and how stored and chosen preferences
 * move check marks. They also cover how Dock clicks and New Window open, cascade, show and close
 * windows, and what the harness menu items write to a shared command file. Helpers turn request
 * replies into window lists and frames. mark() and messagesSince() bracket the host's outgoing
 * messages so a step's js.runApplication and js.stopApplication events can be counted.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e_support.h"
#include "menu_tree.h"

using namespace vlm::e2e;

namespace {

// The expected titles of the Scroll Harness menu, in menu order, compared whole against the menu.
const std::vector<std::string> kScrollHarnessItems = {
    "Scroll Harness Top",         "Scroll Harness Bottom",        "Scroll Harness Message 60",
    "Scroll Harness Message 120", "Scroll Harness Window Top",    "Scroll Harness Window Bottom",
    "Scroll Harness Read Anchor", "Scroll Harness Load Above",    "Scroll Harness Load Below"};

// The expected titles of the Transcript Scroll Harness menu, in order, compared whole against the
// menu.
const std::vector<std::string> kTranscriptHarnessItems = {
    "Transcript Harness Read",
    "Transcript Harness Offset Round Trip",
    "Transcript Harness Message Anchor Save",
    "Transcript Harness Message Anchor Restore",
    "Transcript Harness Message Anchor Round Trip",
    "Transcript Harness Release Delayed Anchor",
    "Transcript Harness Release Delayed Offset Anchor",
    "Transcript Harness Navigation Separation",
    "Transcript Harness Prepare Manual Detach",
    "Transcript Harness Semantic After Manual Detach",
    "Transcript Harness Semantic After Manual Reattach",
    "Transcript Harness Long Distance Bottom",
    "Transcript Harness Far Message Anchor",
    "Transcript Harness Semantic Content Follow",
    "Transcript Harness Feedback Loop"};

// The fixed path the harness items write to. It is shared by every run and every test, so it
// outlives the host and the test that removes it.
const char* kCommandFile = "/tmp/vlm-progressive-scroll-harness-command.json";

// Wall-clock milliseconds since the epoch, on the same scale as the postedAtMs the host writes.
// Two calls bracket a click.
std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Reads the whole file as bytes. If the file cannot be opened, the copy inserts nothing and the
// result is empty text.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A temporary folder removed with the test.
struct TempDir {
    std::string path;
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array, not a string
    // literal.
    TempDir() {
        char pattern[] = "/tmp/vlm-e2e-shell-XXXXXX";
        path = ::mkdtemp(pattern);
    }
    // Removes the folder with everything written into it, including nested folders.
    ~TempDir() { std::filesystem::remove_all(path); }
    // Creates missing parent folders first, so a relative path with folders in it can be written
    // in one call.
    void write(const std::string& relative, const std::string& content) const {
        auto full = std::filesystem::path(path) / relative;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full) << content;
    }
};

std::vector<std::string> topLevelTitles(const Value& tree) { return titles(tree); }

// The window list in the order the host reports it. The tests below rely on that order being front
// to back.
std::vector<Value> windows(HostProcess& host) { return ok(host.request("ui.windows")).asArray(); }

// Returns a default Value when no window has the id, for example after it was closed.
Value windowWithId(HostProcess& host, std::int64_t id) {
    for (auto& w : windows(host))
        if (w["id"] == Value(id)) return w;
    return Value();
}

// The top edge of a frame, y plus height. Frames are measured with y growing upward from the
// bottom of the screen, so the cascade checks compare top edges against 1055.
double top(const Value& window) { return num(window["frame"]["y"]) + num(window["frame"]["height"]); }

}  // namespace

// Each case launches its own host, so switches from one case cannot leak into the next.
TEST(ShellE2E, MenuBarAfterLaunchFollowsTheHarnessSwitches) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::vector<std::string> harnessMenus;  // the menus after Help, in order
    };
    // The variable values "TRUE" and "Yes" are spelled differently on purpose: both must switch
    // the menu on. A harness switch that brings no menu must leave the bar unchanged.
    const Case cases[] = {
        {"no switch", {}, {}, {}},
        {"a harness switch without a menu", {"--markdown-geometry-harness"}, {}, {}},
        {"scroll test by variable", {}, {{"VLM_ENABLE_SCROLL_TEST_HARNESS", "TRUE"}}, {"Scroll Harness"}},
        {"transcript persistence by argument", {"--transcript-scroll-persistence-harness"}, {}, {"Transcript Scroll Harness"}},
        {"both switches",
         {"--transcript-scroll-persistence-harness"},
         {{"VLM_ENABLE_SCROLL_TEST_HARNESS", "Yes"}},
         {"Scroll Harness", "Transcript Scroll Harness"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto env = cleanEnvironment();
        // Case variables are laid over the clean environment, replacing any key already in it.
        for (auto& [k, v] : c.env) env[k] = v;
        HostProcess host(c.args, env);
        host.waitFor("ready");
        Value tree = menus(host);

        std::vector<std::string> expectedTop = {"Velmora", "File", "Edit", "View", "Window", "Help"};
        // Harness menus follow the six fixed menus, in the order the case lists them.
        expectedTop.insert(expectedTop.end(), c.harnessMenus.begin(), c.harnessMenus.end());
        EXPECT_EQ(topLevelTitles(tree), expectedTop);

        // The View menu from its first separator on: the shell's items, then what was there.
        auto view = titles(menuItem(tree, {"View"})["items"]);
        // The default resource's View menu gives the leading separator and Enter Full Screen. The
        // shell's five items appear between them.
        EXPECT_EQ(view, (std::vector<std::string>{"-", "Tab Strip Style", "Follow Active Tab in Sessions List",
                                                  "Switch Connection with Active Tab", "Font Size", "Markdown Headers",
                                                  "Enter Full Screen"}));
        EXPECT_EQ(titles(menuItem(tree, {"View", "Tab Strip Style"})["items"]),
                  (std::vector<std::string>{"Toolbar Tabs", "Code Tabs", "Underline Tabs", "Rounded Pills"}));
        EXPECT_EQ(titles(menuItem(tree, {"View", "Font Size"})["items"]),
                  (std::vector<std::string>{"14", "15 (Default)", "16", "17"}));
        EXPECT_EQ(titles(menuItem(tree, {"View", "Markdown Headers"})["items"]),
                  (std::vector<std::string>{"Normal", "Small"}));

        // The resource's Help menu is empty: no leading separator.
        EXPECT_EQ(titles(menuItem(tree, {"Help"})["items"]),
                  (std::vector<std::string>{"Clear Stored Session Caches", "-", "Develop"}));
        // Develop holds only the notification item, whatever harness switch is on.
        EXPECT_EQ(titles(menuItem(tree, {"Help", "Develop"})["items"]), (std::vector<std::string>{"Notification Testing"}));

        // The Settings item is enabled and has "," as its key.
        Value settings = menuItem(tree, {"Velmora", "Settings…"});
        EXPECT_EQ(settings["enabled"], Value(true));
        EXPECT_EQ(settings["keyEquivalent"], Value(","));

        // Launch values with an empty store.
        EXPECT_EQ(checked(menuItem(tree, {"View", "Tab Strip Style"})["items"]), std::vector<std::string>{"Toolbar Tabs"});
        // A font size of 15 is the default, so its item carries the "(Default)" suffix.
        EXPECT_EQ(checked(menuItem(tree, {"View", "Font Size"})["items"]), std::vector<std::string>{"15 (Default)"});
        EXPECT_EQ(checked(menuItem(tree, {"View", "Markdown Headers"})["items"]), std::vector<std::string>{"Normal"});
        // With no stored preferences, following the active tab starts on and switching connection
        // starts off.
        EXPECT_EQ(checked(menuItem(tree, {"View"})["items"]),
                  std::vector<std::string>{"Follow Active Tab in Sessions List"});

        // Harness items take no key equivalents, and each one is enabled.
        for (const auto& title : c.harnessMenus) {
            Value menu = menuItem(tree, {title});
            EXPECT_EQ(titles(menu["items"]), title == "Scroll Harness" ? kScrollHarnessItems : kTranscriptHarnessItems);
            for (const auto& item : menu["items"].asArray()) {
                EXPECT_EQ(item["keyEquivalent"], Value(""));
                EXPECT_EQ(item["enabled"], Value(true));
            }
        }
        EXPECT_EQ(host.closeAndWait(), 0);
    }
}

// Each case points VELMORA_DESKTOP_RESOURCES at a folder holding only its own MainMenu.json. The
// cases show the anchoring rules. The shell's View items go right after the first separator, or at
// the end when there is none. Help gains a separator, then the shell's items, reusing a trailing
// separator instead of doubling it. A Preferences… item becomes Settings… and keeps its key. Menus
// missing from the resource get nothing added.
TEST(ShellE2E, MenusAreAnchoredToWhatTheMenuResourceHolds) {
    struct Case {
        const char* name;
        const char* resource;
        std::vector<std::string> app, view, help;
        const char* settingsKey;  // null: no settings item
    };
    const Case cases[] = {
        {"a View menu without separators, a Help menu with items, a Preferences item",
         R"({"title": "Main Menu", "items": [
              {"title": "Velmora", "items": [{"title": "About Velmora"}, {"title": "Preferences…", "keyEquivalent": ";"}]},
              {"title": "View", "items": [{"title": "Enter Full Screen"}]},
              {"title": "Help", "items": [{"title": "Velmora Help"}]}]})",
         {"About Velmora", "Settings…"},
         {"Enter Full Screen", "Tab Strip Style", "Follow Active Tab in Sessions List",
          "Switch Connection with Active Tab", "Font Size", "Markdown Headers"},
         {"Velmora Help", "-", "Clear Stored Session Caches", "-", "Develop"},
         ";"},
        {"two separators in View, a Help menu ending with a separator, no settings item",
         R"({"title": "Main Menu", "items": [
              {"title": "Velmora", "items": [{"title": "About Velmora"}]},
              {"title": "View", "items": [{"title": "A"}, {"separator": true}, {"title": "B"}, {"separator": true}, {"title": "C"}]},
              {"title": "Help", "items": [{"title": "Velmora Help"}, {"separator": true}]}]})",
         {"About Velmora"},
         {"A", "-", "Tab Strip Style", "Follow Active Tab in Sessions List", "Switch Connection with Active Tab",
          "Font Size", "Markdown Headers", "B", "-", "C"},
         {"Velmora Help", "-", "Clear Stored Session Caches", "-", "Develop"},
         nullptr},
        {"neither View nor Help", R"({"title": "Main Menu", "items": [
              {"title": "Velmora", "items": [{"title": "Settings…", "keyEquivalent": ","}]}]})",
         {"Settings…"}, {}, {}, ","},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir resources;
        resources.write("MainMenu.json", c.resource);
        auto env = cleanEnvironment();
        env["VELMORA_DESKTOP_RESOURCES"] = resources.path;
        HostProcess host({}, env);
        host.waitFor("ready");
        Value tree = menus(host);
        EXPECT_EQ(titles(menuItem(tree, {"Velmora"})["items"]), c.app);
        // A null settingsKey marks a case with no Settings item, so its key is not checked.
        if (c.settingsKey) {
            EXPECT_EQ(menuItem(tree, {"Velmora", "Settings…"})["keyEquivalent"], Value(c.settingsKey));
        }
        EXPECT_EQ(titles(menuItem(tree, {"View"})["items"]), c.view);
        EXPECT_EQ(titles(menuItem(tree, {"Help"})["items"]), c.help);
        // Font Size exists only where View does, so the third case skips the click.
        if (!c.view.empty()) {
            // The items work wherever they were placed.
            chooseMenuItem(host, {"View", "Font Size", "17"});
            // Choosing 17 stores it as a number under the font size key, proving the relocated
            // item is still wired to its preference.
            EXPECT_EQ(ok(host.request("defaults.read", {{"key", "Velmora.MarkdownBaseFontSize"}})), Value(17));
        }
        EXPECT_EQ(host.closeAndWait(), 0);
    }
}

// XDG_CONFIG_HOME points at a temporary folder, so the host reads this preferences.json at launch.
// Every stored value differs from the launch default, and each differing value must show up as a
// check mark.
TEST(ShellE2E, StoredPreferencesSetTheCheckMarksAtLaunch) {
    TempDir config;
    config.write("velmora-desktop/preferences.json",
                 R"({"Velmora.TabStripStyle": "roundedPills", "Velmora.MarkdownBaseFontSize": 17,
                     "Velmora.MarkdownHeaderSize": "small", "Velmora.SessionsFollowActiveTabEnabled": false,
                     "Velmora.SwitchConnectionWithActiveTabEnabled": true})");
    auto env = cleanEnvironment();
    env["XDG_CONFIG_HOME"] = config.path;
    HostProcess host({}, env);
    host.waitFor("ready");
    Value tree = menus(host);
    EXPECT_EQ(checked(menuItem(tree, {"View", "Tab Strip Style"})["items"]), std::vector<std::string>{"Rounded Pills"});
    EXPECT_EQ(checked(menuItem(tree, {"View", "Font Size"})["items"]), std::vector<std::string>{"17"});
    EXPECT_EQ(checked(menuItem(tree, {"View", "Markdown Headers"})["items"]), std::vector<std::string>{"Small"});
    // Follow is stored as false and Switch as true, so Switch is the only checked item at the View
    // level.
    EXPECT_EQ(checked(menuItem(tree, {"View"})["items"]), std::vector<std::string>{"Switch Connection with Active Tab"});
    EXPECT_EQ(host.closeAndWait(), 0);
}

// The steps run in order on one host, and each sees the state the steps before it left. The last
// step expects both toggles checked, because Switch was turned on two steps earlier. Code Tabs is
// chosen twice to show that picking the checked choice keeps it checked and stores the same value.
TEST(ShellE2E, MenuChoicesStoreThePreferenceAndMoveTheCheckMarks) {
    struct Step {
        std::vector<std::string> path;
        const char* key;
        Value stored;
        std::vector<std::string> checkedMenu;  // the menu whose check marks are compared
        std::vector<std::string> checkedItems;
    };
    const std::vector<std::string> fontSize{"View", "Font Size"}, headers{"View", "Markdown Headers"},
        tabs{"View", "Tab Strip Style"}, viewMenu{"View"};
    const Step steps[] = {
        {{"View", "Font Size", "16"}, "Velmora.MarkdownBaseFontSize", Value(16), fontSize, {"16"}},
        {{"View", "Font Size", "14"}, "Velmora.MarkdownBaseFontSize", Value(14), fontSize, {"14"}},
        {{"View", "Font Size", "15 (Default)"}, "Velmora.MarkdownBaseFontSize", Value(15), fontSize, {"15 (Default)"}},
        {{"View", "Markdown Headers", "Small"}, "Velmora.MarkdownHeaderSize", Value("small"), headers, {"Small"}},
        {{"View", "Markdown Headers", "Normal"}, "Velmora.MarkdownHeaderSize", Value("normal"), headers, {"Normal"}},
        {{"View", "Tab Strip Style", "Rounded Pills"}, "Velmora.TabStripStyle", Value("roundedPills"), tabs, {"Rounded Pills"}},
        {{"View", "Tab Strip Style", "Code Tabs"}, "Velmora.TabStripStyle", Value("codeTabs"), tabs, {"Code Tabs"}},
        {{"View", "Tab Strip Style", "Code Tabs"}, "Velmora.TabStripStyle", Value("codeTabs"), tabs, {"Code Tabs"}},
        {{"View", "Tab Strip Style", "Underline Tabs"}, "Velmora.TabStripStyle", Value("underlineTabs"), tabs, {"Underline Tabs"}},
        {{"View", "Follow Active Tab in Sessions List"}, "Velmora.SessionsFollowActiveTabEnabled", Value(false), viewMenu, {}},
        {{"View", "Switch Connection with Active Tab"}, "Velmora.SwitchConnectionWithActiveTabEnabled", Value(true),
         viewMenu, {"Switch Connection with Active Tab"}},
        {{"View", "Follow Active Tab in Sessions List"}, "Velmora.SessionsFollowActiveTabEnabled", Value(true), viewMenu,
         {"Follow Active Tab in Sessions List", "Switch Connection with Active Tab"}},
    };
    HostProcess host({}, cleanEnvironment());
    host.waitFor("ready");
    for (const auto& s : steps) {
        SCOPED_TRACE(s.path.back());
        chooseMenuItem(host, s.path);
        // The value is read back from the store, not from the menu, so the stored type is checked
        // too: a number for sizes, text for styles.
        EXPECT_EQ(ok(host.request("defaults.read", {{"key", s.key}})), s.stored);
        // The menu tree is fetched again after each choice, so the check marks reflect the host's
        // current state.
        EXPECT_EQ(checked(menuItem(menus(host), s.checkedMenu)["items"]), s.checkedItems);
    }
    // An item the menu does not have is refused.
    EXPECT_EQ(errorCode(host.request("ui.menu.click", {{"path", Array{"View", "Font Size", "18"}}})), "not_found");
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(ShellE2E, NewWindowTwiceOpensTwoCascadedWindowsWithTheCurrentPreferences) {
    HostProcess host({}, cleanEnvironment());
    // The launch window's js.runApplication message arrives before "ready". It is kept as the
    // baseline for root tags and initial properties.
    Value launch = host.waitFor("js.runApplication");
    host.waitFor("ready");
    // Changes every preference shown in the View menu, so each initial entry that a new window
    // takes from the current preferences differs from its launch value.
    chooseMenuItem(host, {"View", "Font Size", "17"});
    chooseMenuItem(host, {"View", "Markdown Headers", "Small"});
    chooseMenuItem(host, {"View", "Switch Connection with Active Tab"});
    chooseMenuItem(host, {"View", "Tab Strip Style", "Rounded Pills"});

    Value dock = ok(host.request("ui.dock.menu"));
    ASSERT_EQ(titles(dock), std::vector<std::string>{"New Window"});
    EXPECT_EQ(dock.asArray()[0]["keyEquivalent"], Value(""));

    // Only messages after this mark are collected, so the launch run is not counted among the new
    // windows.
    std::size_t from = mark(host);
    ok(host.request("ui.dock.menu.click", {{"title", "New Window"}}));
    settle(host);
    ok(host.request("ui.dock.menu.click", {{"title", "New Window"}}));
    settle(host);

    auto runs = messagesSince(host, from, "js.runApplication");
    ASSERT_EQ(runs.size(), 2u);
    for (const auto& run : runs) {
        EXPECT_EQ(run["moduleName"], Value("VelmoraControlDesktopRN"));
        EXPECT_NE(run["rootTag"], launch["rootTag"]);
        // Same entries as at launch, with the preference entries as they are now.
        Dictionary expected = launch["initialProps"].asDict();
        expected.set("initialTabStripStyle", "roundedPills");
        expected.set("initialSwitchConnectionWithActiveTabEnabled", true);
        expected.set("initialMarkdownBaseFontSize", 17);
        expected.set("initialMarkdownHeaderSize", "small");
        EXPECT_EQ(run["initialProps"], Value(expected)) << json(run["initialProps"]);
    }
    // Every window gets its own root tag, both against the launch window and between the new
    // windows.
    EXPECT_NE(runs[0]["rootTag"], runs[1]["rootTag"]);

    auto list = windows(host);
    // Three windows: the launch window plus the two opened from the Dock menu.
    ASSERT_EQ(list.size(), 3u);
    // Front to back: the second new window, the first new window, the launch window.
    EXPECT_EQ(list[0]["rootTag"], runs[1]["rootTag"]);
    EXPECT_EQ(list[1]["rootTag"], runs[0]["rootTag"]);
    EXPECT_EQ(list[2]["rootTag"], launch["rootTag"]);
    // Only the front window is asserted to be key: the newest one.
    EXPECT_EQ(list[0]["key"], Value(true));
    for (const auto& w : list) {
        EXPECT_EQ(w["title"], Value("VelmoraControlDesktopRN"));
        EXPECT_EQ(w["visible"], Value(true));
        EXPECT_EQ(w["contentSize"]["width"], Value(1280.0));
        EXPECT_EQ(w["contentSize"]["height"], Value(720.0));
    }
    // Cascade: the first new window stays at the bottom left where it was made; one step
    // down from there would leave the screen, so the second starts again at the top left.
    EXPECT_EQ(list[1]["frame"]["x"], Value(0.0));
    // The first new window's frame origin is (0, 0), the bottom left of the screen.
    EXPECT_EQ(list[1]["frame"]["y"], Value(0.0));
    EXPECT_EQ(num(list[0]["frame"]["x"]), 0.0);
    // A restart puts a window at x 0 with its top edge at 1055, the top of the visible area.
    EXPECT_EQ(top(list[0]), 1055.0);
    EXPECT_EQ(host.closeAndWait(), 0);
}

// Twenty new windows are enough to run off the screen and restart the cascade twice.
TEST(ShellE2E, NewWindowsCascadeWhollyOnTheVisibleScreen) {
    HostProcess host({}, cleanEnvironment());
    host.waitFor("ready");
    for (int i = 0; i < 20; ++i) {
        ok(host.request("ui.dock.menu.click", {{"title", "New Window"}}));
        settle(host);
    }
    auto list = windows(host);
    ASSERT_EQ(list.size(), 21u);
    int restarts = 0;
    // Front to back: list[i] was opened right after list[i + 1]; the last is the launch window.
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& f = list[i]["frame"];
        EXPECT_GE(num(f["x"]), 0.0);
        EXPECT_GE(num(f["y"]), 0.0);
        EXPECT_LE(num(f["x"]) + num(f["width"]), 1920.0);
        EXPECT_LE(top(list[i]), 1055.0);
        // The step check leaves out the oldest new window, whose predecessor is the launch window
        // and not a cascade step.
        if (i + 2 < list.size()) {
            // A restart is recognised by the restart position. Any other window must sit one step
            // of 20 right and 20 down from the window opened before it.
            bool restarted = num(f["x"]) == 0.0 && top(list[i]) == 1055.0;
            restarts += restarted;
            if (!restarted) {
                EXPECT_EQ(num(f["x"]), num(list[i + 1]["frame"]["x"]) + 20);
                EXPECT_EQ(top(list[i]), top(list[i + 1]) - 20);
            }
        }
    }
    // Exactly two restarts among the stepped windows. One more or one fewer means the step or the
    // screen bound changed.
    EXPECT_EQ(restarts, 2);
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(ShellE2E, NewWindowWhileHiddenShowsTheApplicationAndAVisibleKeyWindow) {
    HostProcess host({}, cleanEnvironment());
    host.waitFor("ready");
    // The application is hidden before the click, so the click must both open a window and unhide
    // everything.
    ok(host.request("ui.app.hide"));
    ok(host.request("ui.dock.menu.click", {{"title", "New Window"}}));
    settle(host);
    auto list = windows(host);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["key"], Value(true));
    // Both windows must be visible, the launch window included, not just the new one.
    for (const auto& w : list) EXPECT_EQ(w["visible"], Value(true));
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(ShellE2E, TheSystemThemeReadsDarkInAnyCaseOfUnicode) {
    HostProcess host({}, cleanEnvironment());
    host.waitFor("ready");
    // Sets the simulated system style, then asks the JavaScript side for the theme it resolves.
    auto appearance = [&](const char* style) {
        ok(host.request("sys.appearance", {{"style", style}}));
        Value theme = ok(host.request("js.call", {{"module", "DesktopWindowManager"}, {"method", "getSystemTheme"}}));
        return theme["resolved"]["appearance"];
    };
    EXPECT_EQ(appearance("DAR\u212A"), Value("dark")) << "with the Kelvin sign for K";
    EXPECT_EQ(appearance("Light"), Value("light"));
    EXPECT_EQ(host.closeAndWait(), 0);
}

// A run started in harness mode must open its new windows in harness mode too. The
// environment-derived entries are copied from launch, while the font size follows the current
// preference.
TEST(ShellE2E, NewWindowInAHarnessRunHostsTheHarnessWithTheLaunchHarnessEntries) {
    auto env = cleanEnvironment();
    env["VLM_SCROLL_HARNESS_RUN_ID"] = "run-7";
    env["VLM_CONNECTIONS_HARNESS_COUNT"] = "3";
    HostProcess host({"--scroll-test-harness"}, env);
    Value launch = host.waitFor("js.runApplication");
    host.waitFor("ready");
    // The font size is changed after launch, so the new window must carry 14 while the launch
    // window carried 15.
    chooseMenuItem(host, {"View", "Font Size", "14"});
    std::size_t from = mark(host);
    ok(host.request("ui.dock.menu.click", {{"title", "New Window"}}));
    settle(host);
    auto runs = messagesSince(host, from, "js.runApplication");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]["moduleName"], Value("ProgressiveScrollHarness"));
    const Value& props = runs[0]["initialProps"];
    EXPECT_EQ(props["enableScrollTestHarness"], Value(true));
    EXPECT_EQ(props["scrollHarnessRunId"], Value("run-7"));
    // The harness count is passed on as the text it was given, not as a number.
    EXPECT_EQ(props["connectionsHarnessCount"], Value("3"));
    EXPECT_EQ(props["initialMarkdownBaseFontSize"], Value(14));
    EXPECT_EQ(launch["initialProps"]["initialMarkdownBaseFontSize"], Value(15));
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(ShellE2E, ClosingWindowsAndReopeningFromTheDock) {
    HostProcess host({}, cleanEnvironment());
    Value launch = host.waitFor("js.runApplication");
    host.waitFor("ready");
    ok(host.request("ui.dock.menu.click", {{"title", "New Window"}}));
    settle(host);
    ok(host.request("ui.dock.menu.click", {{"title", "New Window"}}));
    settle(host);
    auto list = windows(host);
    ASSERT_EQ(list.size(), 3u);
    // Windows are listed front to back, so index 0 is the newest and index 2 the launch window.
    std::int64_t newest = list[0]["id"].asInt(), middle = list[1]["id"].asInt(), first = list[2]["id"].asInt();

    struct Close {
        std::int64_t window;
        std::size_t left;
    };
    // A window that is not current, then the current one, then the last.
    for (const auto& c : {Close{first, 2}, Close{newest, 1}, Close{middle, 0}}) {
        SCOPED_TRACE(c.window);
        // The window is looked up before closing, because its root tag is needed afterwards and
        // the window will be gone by then.
        Value closing = windowWithId(host, c.window);
        std::size_t from = mark(host);
        ok(host.request("ui.window.close", {{"window", c.window}}));
        settle(host);
        auto stops = messagesSince(host, from, "js.stopApplication");
        // Each close must stop exactly one JavaScript application, the one whose root tag belonged
        // to the closed window.
        ASSERT_EQ(stops.size(), 1u);
        EXPECT_EQ(stops[0]["rootTag"], closing["rootTag"]);
        auto after = windows(host);
        EXPECT_EQ(after.size(), c.left);
        for (const auto& w : after) EXPECT_NE(w["id"], Value(c.window));
    }
    // Closing an id that was already closed is refused as "not_found".
    EXPECT_EQ(errorCode(host.request("ui.window.close", {{"window", first}})), "not_found");

    // No window left: the application keeps running and a Dock click opens exactly one.
    std::size_t from = mark(host);
    // With no windows left, a Dock click opens exactly one new window running the main module.
    ok(host.request("ui.dock.click"));
    settle(host);
    auto runs = messagesSince(host, from, "js.runApplication");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]["moduleName"], Value("VelmoraControlDesktopRN"));
    list = windows(host);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["key"], Value(true));
    EXPECT_EQ(list[0]["visible"], Value(true));
    EXPECT_EQ(list[0]["rootTag"], runs[0]["rootTag"]);

    // With a visible window a Dock click opens nothing.
    from = mark(host);
    // A Dock click while a window is visible opens no new window.
    ok(host.request("ui.dock.click"));
    settle(host);
    EXPECT_TRUE(messagesSince(host, from, "js.runApplication").empty());
    EXPECT_EQ(windows(host).size(), 1u);
    EXPECT_EQ(host.closeAndWait(), 0);
}

// Two windows exist: "later" is the one opened from the Dock menu, and "first" is the launch
// window.
TEST(ShellE2E, DockClickBringsEveryMainWindowForwardAndLeavesTheLaterTrackedOneKey) {
    HostProcess host({}, cleanEnvironment());
    host.waitFor("ready");
    ok(host.request("ui.dock.menu.click", {{"title", "New Window"}}));
    settle(host);
    auto list = windows(host);
    ASSERT_EQ(list.size(), 2u);
    std::int64_t later = list[0]["id"].asInt(), first = list[1]["id"].asInt();

    // Makes the older window key first, so the Dock click has to move key status back to the later
    // window.
    ok(host.request("ui.window.makeKey", {{"window", first}}));
    EXPECT_EQ(windowWithId(host, first)["key"], Value(true));
    // The mark covers both Dock clicks below. Neither click may start an application.
    std::size_t from = mark(host);
    ok(host.request("ui.dock.click"));
    settle(host);
    EXPECT_EQ(windowWithId(host, later)["key"], Value(true));
    EXPECT_EQ(windowWithId(host, first)["key"], Value(false));
    EXPECT_EQ(windows(host).size(), 2u);

    // A hidden application is shown again with its windows; nothing new is opened.
    ok(host.request("ui.app.hide"));
    for (const auto& w : windows(host)) EXPECT_EQ(w["visible"], Value(false));
    ok(host.request("ui.dock.click"));
    settle(host);
    auto after = windows(host);
    EXPECT_EQ(after.size(), 2u);
    for (const auto& w : after) EXPECT_EQ(w["visible"], Value(true));
    EXPECT_TRUE(messagesSince(host, from, "js.runApplication").empty());
    EXPECT_EQ(host.closeAndWait(), 0);
}

// Each harness item writes its command to the shared command file. The test loops over runs with
// and without a run id, and checks for each click the exact text and the time it was posted.
TEST(ShellE2E, HarnessMenuItemsWriteTheirCommandToTheCommandFile) {
    struct Item {
        const char* menu;
        const char* title;
        const char* command;
    };
    const Item items[] = {
        {"Scroll Harness", "Scroll Harness Top", "top"},
        {"Scroll Harness", "Scroll Harness Bottom", "bottom"},
        {"Scroll Harness", "Scroll Harness Message 60", "message60"},
        {"Scroll Harness", "Scroll Harness Message 120", "message120"},
        {"Scroll Harness", "Scroll Harness Window Top", "windowTop"},
        {"Scroll Harness", "Scroll Harness Window Bottom", "windowBottom"},
        {"Scroll Harness", "Scroll Harness Read Anchor", "readAnchor"},
        {"Scroll Harness", "Scroll Harness Load Above", "loadAbove"},
        {"Scroll Harness", "Scroll Harness Load Below", "loadBelow"},
        {"Transcript Scroll Harness", "Transcript Harness Read", "read"},
        {"Transcript Scroll Harness", "Transcript Harness Offset Round Trip", "offsetRoundTrip"},
        {"Transcript Scroll Harness", "Transcript Harness Message Anchor Save", "messageAnchorSave"},
        {"Transcript Scroll Harness", "Transcript Harness Message Anchor Restore", "messageAnchorRestore"},
        {"Transcript Scroll Harness", "Transcript Harness Message Anchor Round Trip", "messageAnchorRoundTrip"},
        {"Transcript Scroll Harness", "Transcript Harness Release Delayed Anchor", "releaseDelayedMessageAnchor"},
        {"Transcript Scroll Harness", "Transcript Harness Release Delayed Offset Anchor", "releaseDelayedOffsetAnchor"},
        {"Transcript Scroll Harness", "Transcript Harness Navigation Separation", "navigationSeparation"},
        {"Transcript Scroll Harness", "Transcript Harness Prepare Manual Detach", "prepareManualDetach"},
        {"Transcript Scroll Harness", "Transcript Harness Semantic After Manual Detach", "semanticAfterManualDetach"},
        {"Transcript Scroll Harness", "Transcript Harness Semantic After Manual Reattach", "semanticAfterManualReattach"},
        {"Transcript Scroll Harness", "Transcript Harness Long Distance Bottom", "longDistanceBottom"},
        {"Transcript Scroll Harness", "Transcript Harness Far Message Anchor", "farMessageAnchor"},
        {"Transcript Scroll Harness", "Transcript Harness Semantic Content Follow", "semanticContentFollow"},
        {"Transcript Scroll Harness", "Transcript Harness Feedback Loop", "feedbackLoop"},
    };
    // With a run id, and without one (the empty text).
    for (const char* runId : {"run-42", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(runId ? runId : "no run id");
        auto env = cleanEnvironment();
        // Both harness menus are enabled by variables. The values "1" and "true" are two more
        // accepted spellings.
        env["VLM_ENABLE_SCROLL_TEST_HARNESS"] = "1";
        env["VLM_ENABLE_TRANSCRIPT_SCROLL_PERSISTENCE_HARNESS"] = "true";
        if (runId) env["VLM_SCROLL_HARNESS_RUN_ID"] = runId;
        HostProcess host({}, env);
        host.waitFor("ready");
        for (const auto& item : items) {
            SCOPED_TRACE(item.title);
            // These two times bracket the click, so postedAtMs must fall between them. This works
            // only because the host uses the same wall clock.
            std::int64_t before = nowMs();
            chooseMenuItem(host, {item.menu, item.title});
            std::int64_t after = nowMs();
            std::string text = readFile(kCommandFile);
            // Compact: no spaces, no line breaks, no final line end.
            EXPECT_EQ(text.find_first_of(" \n\r\t"), std::string::npos) << text;
            auto parsed = vlm::foundation::parseJson(text);
            ASSERT_TRUE(parsed && parsed->isDict()) << text;
            // Exactly three keys: command, runId and postedAtMs.
            EXPECT_EQ(parsed->asDict().size(), 3u) << text;
            EXPECT_EQ((*parsed)["command"], Value(item.command));
            // Without VLM_SCROLL_HARNESS_RUN_ID, the runId key is still written, holding empty
            // text.
            EXPECT_EQ((*parsed)["runId"], Value(runId ? runId : ""));
            ASSERT_TRUE((*parsed)["postedAtMs"].isInt()) << text;
            EXPECT_GE((*parsed)["postedAtMs"].asInt(), before);
            EXPECT_LE((*parsed)["postedAtMs"].asInt(), after);
        }
        EXPECT_EQ(host.closeAndWait(), 0);
    }
    // The file outlives the run.
    EXPECT_TRUE(std::filesystem::exists(kCommandFile));
}

TEST(ShellE2E, ASymlinkPlantedAtTheCommandFileIsReplacedNotFollowed) {
    TempDir dir;
    dir.write("victim", "keep me");
    // Removes any command file left by an earlier test, so create_symlink does not fail because
    // the path already exists.
    std::filesystem::remove(kCommandFile);
    // Puts a link at the command file's path that points to a file with known content.
    std::filesystem::create_symlink(std::filesystem::path(dir.path) / "victim", kCommandFile);
    auto env = cleanEnvironment();
    env["VLM_ENABLE_SCROLL_TEST_HARNESS"] = "yes";
    HostProcess host({}, env);
    host.waitFor("ready");
    chooseMenuItem(host, {"Scroll Harness", "Scroll Harness Bottom"});
    // The linked-to file must keep its content, so the write did not follow the link.
    EXPECT_EQ(readFile(dir.path + "/victim"), "keep me");
    // The link is gone, replaced by a regular file holding the command.
    EXPECT_FALSE(std::filesystem::is_symlink(kCommandFile));
    auto parsed = vlm::foundation::parseJson(readFile(kCommandFile));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ((*parsed)["command"], Value("bottom"));
    EXPECT_EQ(host.closeAndWait(), 0);
}
