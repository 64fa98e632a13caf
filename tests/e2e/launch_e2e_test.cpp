/*
 * Launches the real host and checks what it sets up at start. A plain launch must run the main
 * component with 17 initial props, one 1280 × 720 window and a main menu that includes Settings….
 * A harness launch with flags, environment values and stored preferences must pick another module,
 * migrate the stored values and name its window. Malformed or unknown requests get error answers
 * while the host keeps serving, and a request sent before ready is answered only after ready. Each
 * test starts its own HostProcess from cleanEnvironment and reads the host's messages by name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "e2e_support.h"
#include "host_process.h"

using vlm::e2e::cleanEnvironment;
using vlm::e2e::HostProcess;
using vlm::foundation::Array;
using vlm::foundation::Dictionary;
using vlm::foundation::Value;

namespace {

// Records a failure when ok is not true, but still returns the result field so the test can go on.
const Value& result(const Value& response) {
    EXPECT_TRUE(response["ok"].isBool() && response["ok"].asBool()) << "response not ok";
    return response["result"];
}

}  // namespace

TEST(LaunchE2E, PlainLaunchRunsTheMainComponentInOneWindow) {
    HostProcess host({}, cleanEnvironment());
    auto run = host.waitFor("js.runApplication");
    host.waitFor("ready");
    EXPECT_EQ(run["moduleName"], Value("VelmoraControlDesktopRN"));
    const auto& props = run["initialProps"].asDict();
    EXPECT_EQ(props.size(), 17u);
    EXPECT_EQ(props.begin()->first, "initialTabStripStyle");
    EXPECT_EQ(*props.find("initialMarkdownBaseFontSize"), Value(15));
    // The harness count arrives as the string "0", not a number, matching the "12" passed as text
    // in the harness run.
    EXPECT_EQ(*props.find("connectionsHarnessCount"), Value("0"));
    EXPECT_EQ(*props.find("initialRestoreReady"), Value(true));

    auto windows = result(host.request("ui.windows")).asArray();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]["title"], Value("VelmoraControlDesktopRN"));
    EXPECT_EQ(windows[0]["contentSize"], Value(Dictionary{{"width", 1280.0}, {"height", 720.0}}));
    // The plain window has an empty identifier, unlike the harness window below.
    EXPECT_EQ(windows[0]["identifier"], Value(""));
    // A matching rootTag ties this window to the component that js.runApplication ran.
    EXPECT_EQ(windows[0]["rootTag"], run["rootTag"]);
    EXPECT_EQ(windows[0]["key"], Value(true));

    auto menus = result(host.request("ui.menus")).asArray();
    // Besides the five named menus, the first menu in the list is the one searched for Settings…
    // with its "," key equivalent.
    ASSERT_GE(menus.size(), 6u);
    std::vector<std::string> titles;
    for (auto& m : menus) titles.push_back(m["title"].asString());
    for (const char* expected : {"File", "Edit", "View", "Window", "Help"})
        EXPECT_NE(std::find(titles.begin(), titles.end(), expected), titles.end()) << expected;
    bool settings = false;
    for (auto& item : menus[0]["items"].asArray())
        settings = settings || (item["title"] == Value("Settings…") && item["keyEquivalent"] == Value(","));
    EXPECT_TRUE(settings);
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(LaunchE2E, HarnessRunMigratesTheStoredFontSizeAndNamesTheWindow) {
    auto env = cleanEnvironment();
    env["VLM_ENABLE_MARKDOWN_GEOMETRY_HARNESS"] = "Yes";
    env["VLM_CONNECTIONS_HARNESS_COUNT"] = "12";
    env["VLM_HUMAN_TIME_NATIVE_FIXTURE_JSON"] = R"({"now": 5})";
    char pattern[] = "/tmp/vlm-e2e-prefs-XXXXXX";
    std::string config = ::mkdtemp(pattern);
    std::filesystem::create_directories(config + "/velmora-desktop");
    // The stored values are 13, "ToolbarTabs" and false. The first two come back changed below.
    std::ofstream(config + "/velmora-desktop/preferences.json")
        << R"({"Velmora.MarkdownBaseFontSize": 13, "Velmora.TabStripStyle": "ToolbarTabs", "Velmora.SessionsFollowActiveTabEnabled": false})";
    env["XDG_CONFIG_HOME"] = config;
    {
        HostProcess host({"--connections-panel-harness", "--human-time-native-test"}, env);
        auto run = host.waitFor("js.runApplication");
        host.waitFor("ready");
        EXPECT_EQ(run["moduleName"], Value("DesktopConnectionsPanelHarness"));
        const auto& props = run["initialProps"];
        // The stored 13 reads as 14, both in the props and from the store, so the migration is
        // written back and not only shown.
        EXPECT_EQ(props["initialMarkdownBaseFontSize"], Value(14));
        EXPECT_EQ(props["initialTabStripStyle"], Value("toolbarTabs"));
        EXPECT_EQ(props["initialSessionsFollowActiveTabEnabled"], Value(false));
        EXPECT_EQ(props["enableMarkdownGeometryHarness"], Value(true));
        EXPECT_EQ(props["connectionsHarnessCount"], Value("12"));
        EXPECT_EQ(props["humanTimeNativeFixture"], Value(Dictionary{{"now", 5}}));
        EXPECT_EQ(result(host.request("defaults.read", {{"key", "Velmora.MarkdownBaseFontSize"}})), Value(14));

        auto windows = result(host.request("ui.windows")).asArray();
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows[0]["title"], Value("DesktopConnectionsPanelHarness"));
        EXPECT_EQ(windows[0]["identifier"], Value("DesktopConnectionsPanelHarnessWindow"));
        EXPECT_EQ(windows[0]["label"], Value("DesktopConnectionsPanelHarness"));
        EXPECT_EQ(host.closeAndWait(), 0);
    }
    std::filesystem::remove_all(config);
}

TEST(LaunchE2E, MalformedRequestsAreRefusedAndTheHostKeepsServing) {
    HostProcess host({}, cleanEnvironment());
    host.waitFor("ready");
    // Text that is not JSON, and an object with no id, each get a bad_request answer with a null
    // id, which gives the 2 counted below.
    host.sendLine("this is not json");
    host.sendLine(R"({"op": "ui.windows"})");
    auto unknown = host.request("no.such.op");
    // A read without its key is also bad_request, but its answer carries the request's id, so it
    // is not counted among the bad lines.
    auto missing = host.request("defaults.read");
    auto written = host.request("defaults.write", {{"key", "Velmora.SessionDoubleClickAction"}, {"value", "open"}});
    auto read = host.request("defaults.read", {{"key", "Velmora.SessionDoubleClickAction"}});
    int badLines = 0;
    for (const auto& m : host.received())
        if (m.find("id") && m["id"].isNull() && m["error"]["code"] == Value("bad_request")) ++badLines;
    EXPECT_EQ(badLines, 2);
    EXPECT_EQ(unknown["error"]["code"], Value("unknown_op"));
    EXPECT_EQ(missing["error"]["code"], Value("bad_request"));
    EXPECT_TRUE(written["ok"].asBool());
    EXPECT_EQ(read["result"], Value("open"));
    EXPECT_TRUE(result(host.request("settle")).isNull());
    auto quit = host.request("quit");
    EXPECT_TRUE(quit["ok"].asBool());
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(LaunchE2E, RequestsSentDuringTheLaunchAreServedAfterReady) {
    HostProcess host({}, cleanEnvironment());
    // The request is written before ready arrives, and the host holds it until the launch is done.
    auto response = host.request("ui.windows");  // written before the launch finishes
    EXPECT_TRUE(response["ok"].asBool());
    const auto& messages = host.received();
    auto ready = std::find_if(messages.begin(), messages.end(), [](const Value& m) { return m["event"] == Value("ready"); });
    // The first request of a host gets id 1, so this finds the answer to ui.windows.
    auto answer = std::find_if(messages.begin(), messages.end(), [](const Value& m) { return m["id"] == Value(1); });
    ASSERT_NE(ready, messages.end());
    // Ready must come before the answer in the order the messages were received.
    EXPECT_LT(ready - messages.begin(), answer - messages.begin());
    EXPECT_EQ(result(response).asArray().size(), 1u);
}
