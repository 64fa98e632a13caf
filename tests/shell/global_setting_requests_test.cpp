// Global-setting requests posted from a module queue: readings, rejections, defaults, check
// marks on the main thread.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/dispatch/serial_queue.h"
#include "shell_fixture.h"

namespace vlm::testing {
namespace {

using appkit::ControlState;
using foundation::Array;
using foundation::Dictionary;
using foundation::Value;
using Titles = std::vector<std::string>;

// The change notifications that a handled request can post. The recorder listens to all of them,
// so a rejected request is seen to post none and a handled one is seen to post only its own.
const std::vector<std::string> kChangeNotifications = {
    "Velmora.MarkdownBaseFontSizeDidChange",     "Velmora.MarkdownHeaderSizeDidChange",
    "Velmora.RecentSessionsWindowDidChange",     "Velmora.SessionDoubleClickActionDidChange",
    "Velmora.SessionsFollowActiveTabDidChange",  "Velmora.SwitchConnectionWithActiveTabDidChange",
    "Velmora.TimeTrackingEnabledDidChange",      "Velmora.TimeTrackingPluginIdDidChange",
    "Velmora.TimeTrackingInactivitySecondsDidChange", "Velmora.TabStripStyleDidChange",
};

// Requests are posted from a serial queue named after the window manager's module queue, so they
// reach the notification center off the main thread, the way the window manager sends them.
class GlobalSettingRequestsTest : public ShellFixture {
protected:
    // The queue is created only after the shell fixture is set up, so a block it runs never meets
    // a half-built shell.
    void SetUp() override {
        ShellFixture::SetUp();
        queue = dispatch::SerialQueue::create("DesktopWindowManager");
    }
    // The queue is released first, while the shell that its posts reach is still in place.
    void TearDown() override {
        queue.reset();
        ShellFixture::TearDown();
    }

    // Posts the request on the module queue, as the window manager does, and waits.
    void request(const std::optional<Value>& userInfo) {
        // userInfo is captured by value because the block runs later, on the queue's thread, after
        // this call may have returned.
        queue->async([userInfo] {
            foundation::NotificationCenter::defaultCenter().post("Velmora.DesktopGlobalSettingRequested", nullptr,
                                                                 userInfo);
        });
        // The checks after each request read the store and the recorder, so they depend on the
        // queued post having been handled by the time settle returns.
        settle();
    }
    // Wraps key and value in the two-entry dictionary that a well-formed request carries. Shapes
    // this overload cannot build go through the optional overload above.
    void request(const Value& key, const Value& value) { request(Value(Dictionary{{"key", key}, {"value", value}})); }

    // Created fresh for each test in SetUp and dropped in TearDown.
    std::shared_ptr<dispatch::SerialQueue> queue;
};

// One row per request. storedBefore is written to storeKey before the request, and nullopt means
// the key is removed. storedAfter is what the store must hold afterwards, and userInfo is the one
// entry the posted notification must carry.
struct RequestCase {
    const char* key;
    Value value;
    const char* storeKey;
    std::optional<Value> storedBefore;
    std::optional<Value> storedAfter;
    const char* notification;  // nothing posted when null
    // Holds a single entry. The loop compares that entry's value type with the one posted, not
    // just its value.
    Dictionary userInfo;
};

// Worked rows: 16.9 is stored as 16 and " +17pt" as 17, while 18 and 13 fall outside 14 to 17 and
// leave 15. With nothing stored, recentSessionsWindow "2w" leaves the store empty yet announces
// "3d", the value in effect. With "1w" stored it keeps and announces "1w". For the inactivity
// seconds, 0, -3, "soon", infinity and "1e999" all store and announce 30.0, but a dictionary is
// rejected and leaves 45.5.
TEST_F(GlobalSettingRequestsTest, EachRuleReadsStoresAndAnnouncesOnThePostingThread) {
    // An infinite number must fall back to the default instead of being stored.
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const RequestCase cases[] = {
        // Font size: the integer reading, from 14 to 17 only.
        {"baseFontSize", 16, "Velmora.MarkdownBaseFontSize", 15, 16, "Velmora.MarkdownBaseFontSizeDidChange",
         {{"baseFontSize", 16}}},
        {"baseFontSize", 16.9, "Velmora.MarkdownBaseFontSize", 15, 16, "Velmora.MarkdownBaseFontSizeDidChange",
         {{"baseFontSize", 16}}},
        {"baseFontSize", "16", "Velmora.MarkdownBaseFontSize", 15, 16, "Velmora.MarkdownBaseFontSizeDidChange",
         {{"baseFontSize", 16}}},
        {"baseFontSize", " +17pt", "Velmora.MarkdownBaseFontSize", 15, 17, "Velmora.MarkdownBaseFontSizeDidChange",
         {{"baseFontSize", 17}}},
        {"baseFontSize", 18, "Velmora.MarkdownBaseFontSize", 15, 15, nullptr, {}},
        {"baseFontSize", 13, "Velmora.MarkdownBaseFontSize", 15, 15, nullptr, {}},
        {"baseFontSize", true, "Velmora.MarkdownBaseFontSize", 15, 15, nullptr, {}},
        {"baseFontSize", "big", "Velmora.MarkdownBaseFontSize", 15, 15, nullptr, {}},
        {"baseFontSize", Dictionary{{"size", 16}}, "Velmora.MarkdownBaseFontSize", 15, 15, nullptr, {}},
        {"baseFontSize", Array{16}, "Velmora.MarkdownBaseFontSize", 15, 15, nullptr, {}},
        // Header size: a listed text only.
        {"headerSize", "small", "Velmora.MarkdownHeaderSize", "normal", "small", "Velmora.MarkdownHeaderSizeDidChange",
         {{"headerSize", "small"}}},
        {"headerSize", "large", "Velmora.MarkdownHeaderSize", "normal", "normal", nullptr, {}},
        {"headerSize", "Small", "Velmora.MarkdownHeaderSize", "normal", "normal", nullptr, {}},
        {"headerSize", 1, "Velmora.MarkdownHeaderSize", "normal", "normal", nullptr, {}},
        // Recent sessions and double click: any text, and the value in effect is announced.
        {"recentSessionsWindow", "24h", "Velmora.RecentSessionsWindow", std::nullopt, "24h",
         "Velmora.RecentSessionsWindowDidChange", {{"recentSessionsWindow", "24h"}}},
        {"recentSessionsWindow", "2w", "Velmora.RecentSessionsWindow", "1w", "1w",
         "Velmora.RecentSessionsWindowDidChange", {{"recentSessionsWindow", "1w"}}},
        {"recentSessionsWindow", "2w", "Velmora.RecentSessionsWindow", std::nullopt, std::nullopt,
         "Velmora.RecentSessionsWindowDidChange", {{"recentSessionsWindow", "3d"}}},
        {"recentSessionsWindow", 24, "Velmora.RecentSessionsWindow", "1w", "1w", nullptr, {}},
        {"sessionDoubleClickAction", "open", "Velmora.SessionDoubleClickAction", std::nullopt, "open",
         "Velmora.SessionDoubleClickActionDidChange", {{"sessionDoubleClickAction", "open"}}},
        {"sessionDoubleClickAction", "close", "Velmora.SessionDoubleClickAction", std::nullopt, std::nullopt,
         "Velmora.SessionDoubleClickActionDidChange", {{"sessionDoubleClickAction", "preview"}}},
        {"sessionDoubleClickAction", false, "Velmora.SessionDoubleClickAction", "open", "open", nullptr, {}},
        // The toggles: the boolean reading.
        {"sessionsFollowActiveTabEnabled", false, "Velmora.SessionsFollowActiveTabEnabled", std::nullopt, false,
         "Velmora.SessionsFollowActiveTabDidChange", {{"enabled", false}}},
        {"sessionsFollowActiveTabEnabled", "Yes", "Velmora.SessionsFollowActiveTabEnabled", false, true,
         "Velmora.SessionsFollowActiveTabDidChange", {{"enabled", true}}},
        {"sessionsFollowActiveTabEnabled", " 0007", "Velmora.SessionsFollowActiveTabEnabled", false, true,
         "Velmora.SessionsFollowActiveTabDidChange", {{"enabled", true}}},
        {"sessionsFollowActiveTabEnabled", "no", "Velmora.SessionsFollowActiveTabEnabled", true, false,
         "Velmora.SessionsFollowActiveTabDidChange", {{"enabled", false}}},
        {"sessionsFollowActiveTabEnabled", Dictionary{}, "Velmora.SessionsFollowActiveTabEnabled", true, true,
         nullptr, {}},
        {"switchConnectionWithActiveTabEnabled", 0.5, "Velmora.SwitchConnectionWithActiveTabEnabled", false, true,
         "Velmora.SwitchConnectionWithActiveTabDidChange", {{"enabled", true}}},
        {"switchConnectionWithActiveTabEnabled", 0, "Velmora.SwitchConnectionWithActiveTabEnabled", true, false,
         "Velmora.SwitchConnectionWithActiveTabDidChange", {{"enabled", false}}},
        {"switchConnectionWithActiveTabEnabled", Array{}, "Velmora.SwitchConnectionWithActiveTabEnabled", true, true,
         nullptr, {}},
        // Time tracking: never rejected, defaults substituted.
        {"timeTrackingEnabled", true, "Velmora.TimeTrackingEnabled", std::nullopt, true,
         "Velmora.TimeTrackingEnabledDidChange", {{"enabled", true}}},
        {"timeTrackingEnabled", "0", "Velmora.TimeTrackingEnabled", true, false, "Velmora.TimeTrackingEnabledDidChange",
         {{"enabled", false}}},
        {"timeTrackingEnabled", Array{true}, "Velmora.TimeTrackingEnabled", true, true, nullptr, {}},
        {"timeTrackingPluginId", "  tracker\n", "Velmora.TimeTrackingPluginId", std::nullopt, "tracker",
         "Velmora.TimeTrackingPluginIdDidChange", {{"pluginId", "tracker"}}},
        {"timeTrackingPluginId", "\t\u00a0my plugin\u2028\r\n", "Velmora.TimeTrackingPluginId", std::nullopt,
         "my plugin", "Velmora.TimeTrackingPluginIdDidChange", {{"pluginId", "my plugin"}}},
        {"timeTrackingPluginId", "   ", "Velmora.TimeTrackingPluginId", "other", "duration_tracking_app",
         "Velmora.TimeTrackingPluginIdDidChange", {{"pluginId", "duration_tracking_app"}}},
        {"timeTrackingPluginId", "", "Velmora.TimeTrackingPluginId", "other", "duration_tracking_app",
         "Velmora.TimeTrackingPluginIdDidChange", {{"pluginId", "duration_tracking_app"}}},
        {"timeTrackingPluginId", 7, "Velmora.TimeTrackingPluginId", "other", "other", nullptr, {}},
        {"timeTrackingInactivitySeconds", 45.5, "Velmora.TimeTrackingInactivitySeconds", std::nullopt, 45.5,
         "Velmora.TimeTrackingInactivitySecondsDidChange", {{"seconds", 45.5}}},
        {"timeTrackingInactivitySeconds", 60, "Velmora.TimeTrackingInactivitySeconds", std::nullopt, 60.0,
         "Velmora.TimeTrackingInactivitySecondsDidChange", {{"seconds", 60.0}}},
        {"timeTrackingInactivitySeconds", "12.5s", "Velmora.TimeTrackingInactivitySeconds", std::nullopt, 12.5,
         "Velmora.TimeTrackingInactivitySecondsDidChange", {{"seconds", 12.5}}},
        {"timeTrackingInactivitySeconds", 0, "Velmora.TimeTrackingInactivitySeconds", 45.5, 30.0,
         "Velmora.TimeTrackingInactivitySecondsDidChange", {{"seconds", 30.0}}},
        {"timeTrackingInactivitySeconds", -3, "Velmora.TimeTrackingInactivitySeconds", 45.5, 30.0,
         "Velmora.TimeTrackingInactivitySecondsDidChange", {{"seconds", 30.0}}},
        {"timeTrackingInactivitySeconds", "soon", "Velmora.TimeTrackingInactivitySeconds", 45.5, 30.0,
         "Velmora.TimeTrackingInactivitySecondsDidChange", {{"seconds", 30.0}}},
        {"timeTrackingInactivitySeconds", kInfinity, "Velmora.TimeTrackingInactivitySeconds", 45.5, 30.0,
         "Velmora.TimeTrackingInactivitySecondsDidChange", {{"seconds", 30.0}}},
        {"timeTrackingInactivitySeconds", "1e999", "Velmora.TimeTrackingInactivitySeconds", 45.5, 30.0,
         "Velmora.TimeTrackingInactivitySecondsDidChange", {{"seconds", 30.0}}},
        {"timeTrackingInactivitySeconds", Dictionary{}, "Velmora.TimeTrackingInactivitySeconds", 45.5, 45.5, nullptr,
         {}},
        // No rule: the tab strip style and anything else.
        {"tabStripStyle", "codeTabs", "Velmora.TabStripStyle", "toolbarTabs", "toolbarTabs", nullptr, {}},
        {"TabStripStyle", "codeTabs", "Velmora.TabStripStyle", "toolbarTabs", "toolbarTabs", nullptr, {}},
        {"BaseFontSize", 16, "Velmora.MarkdownBaseFontSize", 15, 15, nullptr, {}},
    };

    // The launch comes before the recorder. RequestsAreHandledOnlyAfterTheLaunch shows that
    // requests made before it are dropped.
    launch();
    // One recorder serves every row. It is cleared for each row below.
    NotificationRecorder recorder(kChangeNotifications);
    for (const auto& c : cases) {
        // Traces the key and the value as JSON, so a failure names its row.
        SCOPED_TRACE(std::string(c.key) + " = " + foundation::toJson(c.value));
        // Each row starts from its own storedBefore, not from what the previous row left. Rows for
        // the same key would otherwise depend on their order.
        if (c.storedBefore)
            defaults().setObject(c.storeKey, *c.storedBefore);
        else
            defaults().removeObject(c.storeKey);
        // Posts from earlier rows are dropped, so the size check below counts only this row's
        // request.
        recorder.clear();

        // request waits for the handler, so the store and the recorder can be read straight after
        // it.
        request(c.key, c.value);

        auto stored = defaults().objectForKey(c.storeKey);
        // A missing key compares as nullopt, so rows expecting an empty store are checked here
        // too.
        EXPECT_EQ(stored, c.storedAfter);
        // Equality is not relied on to tell the types apart. Only when both values are present is
        // the type compared too, so input 60 must be stored as the double 60.0, not the integer
        // 60.
        if (stored && c.storedAfter) {
            EXPECT_EQ(stored->type(), c.storedAfter->type());
        }
        auto posts = recorder.entries();
        // A row with no notification must post nothing at all, and it has no userInfo to check.
        if (!c.notification) {
            EXPECT_TRUE(posts.empty());
            continue;
        }
        // An accepted request posts exactly one change notification, whatever its key.
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0].name, c.notification);
        // The change is posted with no sender.
        EXPECT_FALSE(posts[0].hasSender);
        ASSERT_TRUE(posts[0].userInfo);
        // The whole userInfo is compared, so an extra or renamed entry fails here.
        EXPECT_EQ(*posts[0].userInfo, Value(c.userInfo));
        // Integers stay integers and doubles doubles, as the JavaScript side receives them.
        EXPECT_EQ(posts[0].userInfo->asDict().begin()->second.type(), c.userInfo.begin()->second.type());
        // The recorded thread must differ from the test's thread. The change goes out on the
        // module queue that posted the request.
        EXPECT_NE(posts[0].thread, std::this_thread::get_id()) << "delivered on the posting thread";
    }
}

// Each request below is missing its userInfo, is not a dictionary, lacks the key or the value, has
// a null value, or has a number or an array for its key. Every one must post nothing and write
// nothing.
TEST_F(GlobalSettingRequestsTest, MalformedRequestsAreDropped) {
    launch();
    NotificationRecorder recorder(kChangeNotifications);
    request(std::nullopt);
    request(Value("baseFontSize"));
    request(Value(Dictionary{{"value", 16}}));
    request(Value(Dictionary{{"key", "baseFontSize"}}));
    // A null value is dropped as malformed, even for timeTrackingEnabled.
    request(Value(Dictionary{{"key", "timeTrackingEnabled"}, {"value", nullptr}}));
    request(Value(7), Value(16));
    request(Value(Array{"baseFontSize"}), Value(16));
    EXPECT_TRUE(recorder.entries().empty());
    // Both stores stay empty: no malformed request wrote anything, not even partly.
    EXPECT_FALSE(defaults().objectForKey("Velmora.MarkdownBaseFontSize"));
    EXPECT_FALSE(defaults().objectForKey("Velmora.TimeTrackingEnabled"));
}

// Requests arrive on the module queue, yet the menu check marks are the main thread's. After each
// settled request the menus must already show the new value.
TEST_F(GlobalSettingRequestsTest, CheckMarksFollowRequestsOnTheMainThread) {
    auto d = launch();
    request("baseFontSize", 16);
    request("headerSize", "small");
    request("sessionsFollowActiveTabEnabled", false);
    // The text "true" is read as a boolean, so this item turns On.
    request("switchConnectionWithActiveTabEnabled", "true");
    // Only the stored size carries the check mark, and 15 keeps its default label.
    EXPECT_EQ(itemTitles(submenuAt({"View", "Font Size"})), (Titles{"14", "15 (Default)", "16 ✓", "17"}));
    EXPECT_EQ(itemTitles(submenuAt({"View", "Markdown Headers"})), (Titles{"Normal", "Small ✓"}));
    EXPECT_EQ(d->sessionsFollowActiveTabMenuItem->state(), ControlState::Off);
    EXPECT_EQ(d->switchConnectionWithActiveTabMenuItem->state(), ControlState::On);

    // Rejected values leave every check mark as it was.
    request("baseFontSize", 18);
    // "large" is not a listed header size, so the request is rejected as in the table above.
    request("headerSize", "large");
    // The rejected 18 and "large" have moved no check mark.
    EXPECT_EQ(itemTitles(submenuAt({"View", "Font Size"})), (Titles{"14", "15 (Default)", "16 ✓", "17"}));
    EXPECT_EQ(itemTitles(submenuAt({"View", "Markdown Headers"})), (Titles{"Normal", "Small ✓"}));

    // A later main window receives what the requests stored.
    d->openNewMainWindow(nullptr);
    // Lets the new main window start its run, which carries the initial props.
    settle();
    // The latest run belongs to the window just opened. Its body holds the values the requests
    // stored.
    auto props = runs().back().body;
    EXPECT_EQ(props["initialMarkdownBaseFontSize"], Value(16));
    EXPECT_EQ(props["initialMarkdownHeaderSize"], Value("small"));
    EXPECT_EQ(props["initialSessionsFollowActiveTabEnabled"], Value(false));
}

// Posted on the main thread, with no settle afterwards: the menu item must already be Off when
// post returns.
TEST_F(GlobalSettingRequestsTest, RequestPostedOnTheMainThreadUpdatesCheckMarksAtOnce) {
    auto d = launch();
    foundation::NotificationCenter::defaultCenter().post(
        "Velmora.DesktopGlobalSettingRequested", nullptr,
        Dictionary{{"key", "sessionsFollowActiveTabEnabled"}, {"value", false}});
    EXPECT_EQ(d->sessionsFollowActiveTabMenuItem->state(), ControlState::Off);
}

// Before launch() a request is dropped, not queued: nothing is posted then, and nothing later. The
// same request after the launch posts once.
TEST_F(GlobalSettingRequestsTest, RequestsAreHandledOnlyAfterTheLaunch) {
    NotificationRecorder recorder(kChangeNotifications);
    request("baseFontSize", 16);
    EXPECT_TRUE(recorder.entries().empty());
    launch();
    request("baseFontSize", 16);
    EXPECT_EQ(recorder.entries().size(), 1u);
}

// Requests from the queue and menu choices on the main thread change the same three settings at
// the same time. The order of the changes is not checked, only that the menus and the store agree
// once all work is done.
TEST_F(GlobalSettingRequestsTest, RequestsFromTheModuleQueueAndMenuChoicesEndInAgreement) {
    auto d = launch();
    // Sixty rounds give many chances for queued requests and menu choices to overlap.
    constexpr int kRounds = 60;
    // Each round the queue sets the size to 14 + i % 4, so 14, 15, 16, 17 in turn. It turns
    // following on for even rounds and picks "small" every third round.
    queue->async([] {
        for (int i = 0; i < kRounds; ++i) {
            auto& center = foundation::NotificationCenter::defaultCenter();
            center.post("Velmora.DesktopGlobalSettingRequested", nullptr,
                        Dictionary{{"key", "baseFontSize"}, {"value", 14 + i % 4}});
            center.post("Velmora.DesktopGlobalSettingRequested", nullptr,
                        Dictionary{{"key", "sessionsFollowActiveTabEnabled"}, {"value", i % 2 == 0}});
            center.post("Velmora.DesktopGlobalSettingRequested", nullptr,
                        Dictionary{{"key", "headerSize"}, {"value", i % 3 == 0 ? "small" : "normal"}});
        }
    });
    // The menu walks the sizes in another order (17, 14, 16, 15), so the two sides usually ask for
    // different values at the same moment.
    const char* sizes[] = {"17", "14", "16", "15 (Default)"};
    for (int i = 0; i < kRounds; ++i) {
        appkit::user_input::chooseMenuItem(menuItemAt({"View", "Font Size", sizes[i % 4]}));
        appkit::user_input::chooseMenuItem(menuItemAt({"View", "Follow Active Tab in Sessions List"}));
        appkit::user_input::chooseMenuItem(menuItemAt({"View", "Markdown Headers", i % 2 ? "Normal" : "Small"}));
        // Runs the main-thread work queued so far between menu choices, so handler updates and
        // menu choices interleave.
        dispatch::MainQueue::shared().runPending();
    }
    // Lets the queue finish its sixty rounds and hands their last updates to the main thread
    // before the check.
    settle();

    // Whatever the interleaving, the check marks show what the store holds.
    auto size = d->loadMarkdownBaseFontSizePreference();
    // Each font-size item must be On exactly when it stands for the stored size, so one stale
    // check mark fails the test.
    for (const auto& item : *d->markdownBaseFontSizeMenuItems)
        EXPECT_EQ(item->state() == ControlState::On, item->representedObject() == Value(size));
    auto header = d->loadMarkdownHeaderSizePreference();
    // The same rule for the header items, against the stored header size.
    for (const auto& item : *d->markdownHeaderSizeMenuItems)
        EXPECT_EQ(item->state() == ControlState::On, item->representedObject() == Value(header));
    EXPECT_EQ(d->sessionsFollowActiveTabMenuItem->state() == ControlState::On,
              d->loadSessionsFollowActiveTabEnabledPreference());
}

}  // namespace
}  // namespace vlm::testing
