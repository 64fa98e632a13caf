// Requests and events of the DesktopWindowManager module: the shell's global-setting requests,
// and the menu choices and harness commands relayed to the JavaScript side.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "e2e_support.h"
#include "menu_tree.h"

using namespace vlm::e2e;

namespace {

// Every request, subscription and event filter in this file names this module; events of other
// modules are dropped by moduleEventsOf.
const char* kModule = "DesktopWindowManager";

// The constructor waits for the host's ready message, so no test sends a request before the host
// has started. A test may pass its own arguments and environment, as the harness test does.
struct Host {
    HostProcess process;
    explicit Host(std::vector<std::string> args = {}, std::map<std::string, std::optional<std::string>> env = cleanEnvironment())
        : process(std::move(args), std::move(env)) {
        process.waitFor("ready");
    }
};

// Subscribes to one event name of the module. The tests still expect other events of the module to
// arrive afterwards (header, toggle, tab-strip and harness events). They expect none before this
// call and, for a font-size choice, none after js.unlisten of the same name.
void listen(HostProcess& host) {
    ok(host.request("js.listen", {{"module", kModule}, {"event", "markdownBaseFontSizeChanged"}}));
}

// Defaulted equality lets EXPECT_EQ compare whole event lists, names, bodies and order alike.
struct Event {
    std::string name;
    Value body;
    bool operator==(const Event&) const = default;
};

// Lets gtest print a mismatched event as its name followed by its JSON body.
std::ostream& operator<<(std::ostream& out, const Event& e) { return out << e.name << " " << json(e.body); }

// The module's events caused by the requests in between, once the host has settled.
template <typename F>
std::vector<Event> moduleEventsOf(HostProcess& host, F&& act) {
    // The mark is taken before acting, so events left over from earlier steps are not counted.
    // settle runs before the log is read.
    std::size_t from = mark(host);
    act();
    settle(host);
    std::vector<Event> out;
    for (const auto& m : messagesSince(host, from, "js.event"))
        if (m["module"] == Value(kModule)) out.push_back({m["name"].asString(), m["body"]});
    return out;
}

// The setting is passed as the single argument of setDesktopGlobalSetting, hence the one-element
// Array. The tests judge the outcome by events and the store, not by the call's result.
void requestSetting(HostProcess& host, Dictionary params) {
    ok(host.request("js.call", {{"module", kModule}, {"method", "setDesktopGlobalSetting"}, {"args", Array{params}}}));
}

// Reads the raw preference value under the store key, without going through the module, so a test
// can see what was written even where the module reports a cleaned value.
Value stored(HostProcess& host, const std::string& key) { return ok(host.request("defaults.read", {{"key", key}})); }

// Only the resolved part of the answer is returned: the values after cleaning, as the second test
// shows by comparing them with stored().
Value settings(HostProcess& host) {
    Value r = ok(host.request("js.call", {{"module", kModule}, {"method", "getDesktopGlobalSettings"}, {"args", Array{}}}));
    return r["resolved"];
}

// Yields a null Value when no window has that identifier, which the window test checks with isNull
// before the module listens.
Value windowWithIdentifier(HostProcess& host, const std::string& identifier) {
    for (auto& w : ok(host.request("ui.windows")).asArray())
        if (w["identifier"] == Value(identifier)) return w;
    return Value();
}

}  // namespace

// All steps share one host and run in order, so each expected stored value is what the earlier
// steps left. For example, after 16 is accepted, the rejected 18 and 13 leave the store at 16.
TEST(GlobalSettingsE2E, RequestsAreValidatedStoredCheckedAndAnnounced) {
    struct Step {
        const char* name;
        Dictionary params;
        std::vector<Event> events;
        const char* storeKey;  // null: nothing to read back
        Value storedValue;
    };
    // one builds the single-event list a step expects; none is for steps that must cause no event.
    auto one = [](const char* name, Dictionary body) { return std::vector<Event>{{name, body}}; };
    const std::vector<Event> none;
    // Accepted values are normalised before being stored and announced: 14.9 becomes 14, the text
    // "17" becomes 17, "yes" and 1 become true, "  tracker \n" is trimmed, and an integer 60
    // becomes 60.0. Some bad values are replaced: a blank plug-in id becomes
    // duration_tracking_app, and 0, -5 or "abc" seconds become 30.0. For the recent-sessions
    // window and the double-click action, a value not taken (2w, triple) still emits an event
    // carrying the current value. All other bad requests cause no event and no change.
    const Step steps[] = {
        {"font size 16", {{"key", "baseFontSize"}, {"value", 16}}, one("markdownBaseFontSizeChanged", {{"baseFontSize", 16}}),
         "Velmora.MarkdownBaseFontSize", Value(16)},
        {"font size 18", {{"key", "baseFontSize"}, {"value", 18}}, none, "Velmora.MarkdownBaseFontSize", Value(16)},
        {"font size 13", {{"key", "baseFontSize"}, {"value", 13}}, none, "Velmora.MarkdownBaseFontSize", Value(16)},
        {"font size 14.9", {{"key", "baseFontSize"}, {"value", 14.9}},
         one("markdownBaseFontSizeChanged", {{"baseFontSize", 14}}), "Velmora.MarkdownBaseFontSize", Value(14)},
        {"font size as text", {{"key", "baseFontSize"}, {"value", "17"}},
         one("markdownBaseFontSizeChanged", {{"baseFontSize", 17}}), "Velmora.MarkdownBaseFontSize", Value(17)},
        {"font size true", {{"key", "baseFontSize"}, {"value", true}}, none, "Velmora.MarkdownBaseFontSize", Value(17)},
        {"font size object", {{"key", "baseFontSize"}, {"value", Dictionary{{"size", 16}}}}, none,
         "Velmora.MarkdownBaseFontSize", Value(17)},
        {"header small", {{"key", "headerSize"}, {"value", "small"}},
         one("markdownHeaderSizeChanged", {{"headerSize", "small"}}), "Velmora.MarkdownHeaderSize", Value("small")},
        {"header large", {{"key", "headerSize"}, {"value", "large"}}, none, "Velmora.MarkdownHeaderSize", Value("small")},
        {"header number", {{"key", "headerSize"}, {"value", 1}}, none, "Velmora.MarkdownHeaderSize", Value("small")},
        {"recent 1w", {{"key", "recentSessionsWindow"}, {"value", "1w"}},
         one("recentSessionsWindowChanged", {{"recentSessionsWindow", "1w"}}), "Velmora.RecentSessionsWindow", Value("1w")},
        {"recent 2w keeps 1w", {{"key", "recentSessionsWindow"}, {"value", "2w"}},
         one("recentSessionsWindowChanged", {{"recentSessionsWindow", "1w"}}), "Velmora.RecentSessionsWindow", Value("1w")},
        {"recent number", {{"key", "recentSessionsWindow"}, {"value", 5}}, none, "Velmora.RecentSessionsWindow", Value("1w")},
        {"double click open", {{"key", "sessionDoubleClickAction"}, {"value", "open"}},
         one("sessionDoubleClickActionChanged", {{"sessionDoubleClickAction", "open"}}), "Velmora.SessionDoubleClickAction",
         Value("open")},
        {"double click unlisted", {{"key", "sessionDoubleClickAction"}, {"value", "triple"}},
         one("sessionDoubleClickActionChanged", {{"sessionDoubleClickAction", "open"}}), "Velmora.SessionDoubleClickAction",
         Value("open")},
        {"follow false", {{"key", "sessionsFollowActiveTabEnabled"}, {"value", false}},
         one("sessionsFollowActiveTabChanged", {{"enabled", false}}), "Velmora.SessionsFollowActiveTabEnabled", Value(false)},
        {"follow yes", {{"key", "sessionsFollowActiveTabEnabled"}, {"value", "yes"}},
         one("sessionsFollowActiveTabChanged", {{"enabled", true}}), "Velmora.SessionsFollowActiveTabEnabled", Value(true)},
        {"switch 1", {{"key", "switchConnectionWithActiveTabEnabled"}, {"value", 1}},
         one("switchConnectionWithActiveTabChanged", {{"enabled", true}}), "Velmora.SwitchConnectionWithActiveTabEnabled",
         Value(true)},
        {"switch list", {{"key", "switchConnectionWithActiveTabEnabled"}, {"value", Array{}}}, none,
         "Velmora.SwitchConnectionWithActiveTabEnabled", Value(true)},
        {"time tracking on", {{"key", "timeTrackingEnabled"}, {"value", true}},
         one("timeTrackingEnabledChanged", {{"enabled", true}}), "Velmora.TimeTrackingEnabled", Value(true)},
        {"plug-in trimmed", {{"key", "timeTrackingPluginId"}, {"value", "  tracker \n"}},
         one("timeTrackingPluginIdChanged", {{"pluginId", "tracker"}}), "Velmora.TimeTrackingPluginId", Value("tracker")},
        {"plug-in blank", {{"key", "timeTrackingPluginId"}, {"value", "   "}},
         one("timeTrackingPluginIdChanged", {{"pluginId", "duration_tracking_app"}}), "Velmora.TimeTrackingPluginId",
         Value("duration_tracking_app")},
        {"inactivity 45.5", {{"key", "timeTrackingInactivitySeconds"}, {"value", 45.5}},
         one("timeTrackingInactivitySecondsChanged", {{"seconds", 45.5}}), "Velmora.TimeTrackingInactivitySeconds",
         Value(45.5)},
        {"inactivity 0", {{"key", "timeTrackingInactivitySeconds"}, {"value", 0}},
         one("timeTrackingInactivitySecondsChanged", {{"seconds", 30.0}}), "Velmora.TimeTrackingInactivitySeconds",
         Value(30.0)},
        {"inactivity -5", {{"key", "timeTrackingInactivitySeconds"}, {"value", -5}},
         one("timeTrackingInactivitySecondsChanged", {{"seconds", 30.0}}), "Velmora.TimeTrackingInactivitySeconds",
         Value(30.0)},
        {"inactivity text", {{"key", "timeTrackingInactivitySeconds"}, {"value", "abc"}},
         one("timeTrackingInactivitySecondsChanged", {{"seconds", 30.0}}), "Velmora.TimeTrackingInactivitySeconds",
         Value(30.0)},
        {"inactivity integer", {{"key", "timeTrackingInactivitySeconds"}, {"value", 60}},
         one("timeTrackingInactivitySecondsChanged", {{"seconds", 60.0}}), "Velmora.TimeTrackingInactivitySeconds",
         Value(60.0)},
        {"tab strip style has no rule", {{"key", "tabStripStyle"}, {"value", "codeTabs"}}, none, "Velmora.TabStripStyle",
         Value()},
        {"unknown key", {{"key", "fontFamily"}, {"value", "Mono"}}, none, nullptr, Value()},
        {"numeric key", {{"key", 5}, {"value", 16}}, none, nullptr, Value()},
        {"null value", {{"key", "baseFontSize"}, {"value", nullptr}}, none, "Velmora.MarkdownBaseFontSize", Value(17)},
        {"no value", {{"key", "timeTrackingEnabled"}}, none, "Velmora.TimeTrackingEnabled", Value(true)},
    };
    Host h;
    auto& host = h.process;
    // The subscription comes before the first step, since the menu test shows no events reach the
    // JavaScript side without it.
    listen(host);
    for (const auto& s : steps) {
        // Names the step in any failure, because the loop body is the same for every step.
        SCOPED_TRACE(s.name);
        EXPECT_EQ(moduleEventsOf(host, [&] { requestSetting(host, s.params); }), s.events);
        // Steps with a null storeKey (unknown or numeric key) have no store entry to read.
        // tabStripStyle does have a key and is read, expecting nothing stored (a null Value).
        if (s.storeKey) {
            EXPECT_EQ(stored(host, s.storeKey), s.storedValue);
        }
    }

    // The check marks follow the requests.
    Value tree = menus(host);
    // 17 is the last accepted font size, from the text "17"; the later true, object and null
    // requests left it unchanged.
    EXPECT_EQ(checked(menuItem(tree, {"View", "Font Size"})["items"]), std::vector<std::string>{"17"});
    EXPECT_EQ(checked(menuItem(tree, {"View", "Markdown Headers"})["items"]), std::vector<std::string>{"Small"});
    // Both toggles are on: follow was set false and then true by "yes", and switch was set true by
    // 1 and kept when the list was rejected.
    EXPECT_EQ(checked(menuItem(tree, {"View"})["items"]),
              (std::vector<std::string>{"Follow Active Tab in Sessions List", "Switch Connection with Active Tab"}));
    // The tabStripStyle request changed nothing, so the tab strip still shows its starting choice.
    EXPECT_EQ(checked(menuItem(tree, {"View", "Tab Strip Style"})["items"]), std::vector<std::string>{"Toolbar Tabs"});

    // The resolved settings match the last value stored for each key, with the blank plug-in id
    // already replaced by its default and 60 seconds held as 60.0.
    EXPECT_EQ(settings(host), Value(Dictionary{{"baseFontSize", 17},
                                              {"headerSize", "small"},
                                              {"recentSessionsWindow", "1w"},
                                              {"sessionDoubleClickAction", "open"},
                                              {"sessionsFollowActiveTabEnabled", true},
                                              {"switchConnectionWithActiveTabEnabled", true},
                                              {"timeTrackingEnabled", true},
                                              {"timeTrackingPluginId", "duration_tracking_app"},
                                              {"timeTrackingInactivitySeconds", 60.0}}));

    // A false toggle request clears its check mark.
    requestSetting(host, {{"key", "sessionsFollowActiveTabEnabled"}, {"value", 0}});
    // settle lets the host apply the request before the menus are read. The value 0 counts as
    // false here, as 1 counted as true above.
    settle(host);
    EXPECT_EQ(checked(menuItem(menus(host), {"View"})["items"]),
              std::vector<std::string>{"Switch Connection with Active Tab"});
    // A zero exit status after closing standard input shows the host ended normally after all the
    // requests.
    EXPECT_EQ(host.closeAndWait(), 0);
}

// A fresh store reads as 15, normal, 3d, preview, follow on, switch off, tracking off, the default
// plug-in and 30.0 seconds. Reading cleans stored values without changing the store.
TEST(GlobalSettingsE2E, SettingsAreReadFromTheStoreAndCleaned) {
    Host h;
    auto& host = h.process;
    EXPECT_EQ(settings(host), Value(Dictionary{{"baseFontSize", 15},
                                              {"headerSize", "normal"},
                                              {"recentSessionsWindow", "3d"},
                                              {"sessionDoubleClickAction", "preview"},
                                              {"sessionsFollowActiveTabEnabled", true},
                                              {"switchConnectionWithActiveTabEnabled", false},
                                              {"timeTrackingEnabled", false},
                                              {"timeTrackingPluginId", "duration_tracking_app"},
                                              {"timeTrackingInactivitySeconds", 30.0}}));
    struct Stored {
        const char* key;
        Value value;
    };
    // These values are written straight to the store, skipping the request checks, to see how
    // reading treats each one.
    for (const auto& s : {Stored{"Velmora.MarkdownBaseFontSize", 18}, Stored{"Velmora.MarkdownHeaderSize", "large"},
                          Stored{"Velmora.SessionsFollowActiveTabEnabled", false},
                          Stored{"Velmora.TimeTrackingPluginId", "  "},
                          Stored{"Velmora.TimeTrackingInactivitySeconds", 0.5}})
        ok(host.request("defaults.write", {{"key", s.key}, {"value", s.value}}));
    Value read = settings(host);
    // A stored 18 is not a size a request may set, so reading falls back to 15 while the store
    // keeps 18.
    EXPECT_EQ(read["baseFontSize"], Value(15));
    EXPECT_EQ(stored(host, "Velmora.MarkdownBaseFontSize"), Value(18));  // no write-back
    EXPECT_EQ(read["headerSize"], Value("normal"));
    EXPECT_EQ(read["sessionsFollowActiveTabEnabled"], Value(false));
    // Unlike a request, reading does not replace a blank plug-in id: the two spaces come back as
    // written.
    EXPECT_EQ(read["timeTrackingPluginId"], Value("  "));
    // 0.5 is positive and is kept; the -5 written below reads as 30.0, just as a request for 0 or
    // -5 seconds is replaced.
    EXPECT_EQ(read["timeTrackingInactivitySeconds"], Value(0.5));
    ok(host.request("defaults.write", {{"key", "Velmora.TimeTrackingInactivitySeconds"}, {"value", -5}}));
    EXPECT_EQ(settings(host)["timeTrackingInactivitySeconds"], Value(30.0));
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(GlobalSettingsE2E, MenuChoicesReachTheJavaScriptSideOnlyWhileItListens) {
    Host h;
    auto& host = h.process;
    // Before the subscription, a menu choice emits no module event.
    EXPECT_TRUE(moduleEventsOf(host, [&] { chooseMenuItem(host, {"View", "Font Size", "16"}); }).empty());

    listen(host);
    struct Choice {
        std::vector<std::string> path;
        Event event;
    };
    // Each choice emits exactly one event. Choosing Code Tabs twice emits two events with the same
    // style, so a repeated choice is still announced. Choosing Follow twice flips it from its
    // default on to off and back on, while Switch goes from its default off to on.
    const Choice choices[] = {
        {{"View", "Font Size", "17"}, {"markdownBaseFontSizeChanged", Dictionary{{"baseFontSize", 17}}}},
        {{"View", "Font Size", "15 (Default)"}, {"markdownBaseFontSizeChanged", Dictionary{{"baseFontSize", 15}}}},
        {{"View", "Markdown Headers", "Small"}, {"markdownHeaderSizeChanged", Dictionary{{"headerSize", "small"}}}},
        {{"View", "Tab Strip Style", "Code Tabs"}, {"tabStripStyleChanged", Dictionary{{"style", "codeTabs"}}}},
        {{"View", "Tab Strip Style", "Code Tabs"}, {"tabStripStyleChanged", Dictionary{{"style", "codeTabs"}}}},
        {{"View", "Follow Active Tab in Sessions List"}, {"sessionsFollowActiveTabChanged", Dictionary{{"enabled", false}}}},
        {{"View", "Follow Active Tab in Sessions List"}, {"sessionsFollowActiveTabChanged", Dictionary{{"enabled", true}}}},
        {{"View", "Switch Connection with Active Tab"},
         {"switchConnectionWithActiveTabChanged", Dictionary{{"enabled", true}}}},
        {{"Help", "Clear Stored Session Caches"}, {"clearStoredSessionCachesRequested", Dictionary{}}},
    };
    for (const auto& c : choices) {
        SCOPED_TRACE(c.path.back());
        EXPECT_EQ(moduleEventsOf(host, [&] { chooseMenuItem(host, c.path); }), std::vector<Event>{c.event});
    }

    ok(host.request("js.unlisten", {{"module", kModule}, {"event", "markdownBaseFontSizeChanged"}}));
    // After unsubscribing, the choice emits nothing yet still stores 14, so storing does not
    // depend on the JavaScript side listening.
    EXPECT_TRUE(moduleEventsOf(host, [&] { chooseMenuItem(host, {"View", "Font Size", "14"}); }).empty());
    EXPECT_EQ(stored(host, "Velmora.MarkdownBaseFontSize"), Value(14));
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(GlobalSettingsE2E, SettingsAndNotificationTestingOpenTheirWindowsWhileListening) {
    Host h;
    auto& host = h.process;
    chooseMenuItem(host, {"Velmora", "Settings…"});
    settle(host);
    // Without a listener, the Settings menu item opens no window.
    EXPECT_TRUE(windowWithIdentifier(host, "globalSettingsWindow").isNull());

    listen(host);
    struct Opened {
        std::vector<std::string> path;
        const char* identifier;
        const char* title;
        const char* moduleName;
        double width, height;
    };
    // Each entry gives a menu path and the opened window's expected identifier, title, module name
    // and content width and height.
    for (const auto& o : {Opened{{"Velmora", "Settings…"}, "globalSettingsWindow", "Settings", "GlobalSettingsWindow", 560, 680},
                          Opened{{"Help", "Develop", "Notification Testing"}, "notificationTestingWindow",
                                 "Notification Testing", "NotificationTestingWindow", 560, 640}}) {
        SCOPED_TRACE(o.identifier);
        std::size_t from = mark(host);
        chooseMenuItem(host, o.path);
        settle(host);
        chooseMenuItem(host, o.path);  // a second choice only brings it forward
        settle(host);
        auto runs = messagesSince(host, from, "js.runApplication");
        // Exactly one runApplication across both choices shows the second choice did not start the
        // module again.
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0]["moduleName"], Value(o.moduleName));
        Value w = windowWithIdentifier(host, o.identifier);
        ASSERT_TRUE(w.isDict());
        EXPECT_EQ(w["title"], Value(o.title));
        EXPECT_EQ(w["moduleName"], Value(o.moduleName));
        EXPECT_EQ(num(w["contentSize"]["width"]), o.width);
        EXPECT_EQ(num(w["contentSize"]["height"]), o.height);
    }

    // With only auxiliary windows visible, a Dock click opens no main window.
    for (auto& w : ok(host.request("ui.windows")).asArray())
        if (w["moduleName"] == Value("VelmoraControlDesktopRN")) ok(host.request("ui.window.close", {{"window", w["id"]}}));
    // settle lets the window closes finish before the marked Dock click.
    settle(host);
    std::size_t from = mark(host);
    ok(host.request("ui.dock.click"));
    settle(host);
    EXPECT_TRUE(messagesSince(host, from, "js.runApplication").empty());
    EXPECT_EQ(host.closeAndWait(), 0);
}

// The run id comes only from the environment: the events carry none, but the file the host writes
// does.
TEST(GlobalSettingsE2E, HarnessCommandsReachTheJavaScriptSideAndTheFile) {
    auto env = cleanEnvironment();
    env["VLM_SCROLL_HARNESS_RUN_ID"] = "run-9";
    Host h({"--scroll-test-harness", "--transcript-scroll-persistence-harness"}, env);
    auto& host = h.process;
    listen(host);
    auto events = moduleEventsOf(host, [&] {
        chooseMenuItem(host, {"Scroll Harness", "Scroll Harness Load Below"});
        chooseMenuItem(host, {"Transcript Scroll Harness", "Transcript Harness Release Delayed Anchor"});
    });
    // Both commands, from two different harness menus, arrive under the same event name in the
    // order chosen: loadBelow, then releaseDelayedMessageAnchor.
    ASSERT_EQ(events.size(), 2u);
    const char* commands[] = {"loadBelow", "releaseDelayedMessageAnchor"};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(events[i].name, "progressiveScrollHarnessCommand");
        EXPECT_EQ(events[i].body["command"], Value(commands[i]));
        EXPECT_TRUE(events[i].body["postedAtMs"].isInt()) << json(events[i].body);
        EXPECT_FALSE(events[i].body.find("runId")) << "the menus never send a run id";
    }
    // The file holds only the latest command, with the same time.
    std::ifstream in("/tmp/vlm-progressive-scroll-harness-command.json");
    std::stringstream text;
    text << in.rdbuf();
    auto file = vlm::foundation::parseJson(text.str());
    ASSERT_TRUE(file.has_value()) << text.str();
    EXPECT_EQ((*file)["command"], Value("releaseDelayedMessageAnchor"));
    EXPECT_EQ((*file)["runId"], Value("run-9"));
    // The second command replaced the first in the file, so the file's postedAtMs must equal the
    // second event's.
    EXPECT_EQ((*file)["postedAtMs"], events[1].body["postedAtMs"]);
    EXPECT_EQ(host.closeAndWait(), 0);
}
