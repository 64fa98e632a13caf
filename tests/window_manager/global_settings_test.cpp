/*
 * Tests getDesktopGlobalSettings and setDesktopGlobalSetting through the fixture. Reading returns
 * nine entries in a fixed order, replacing any missing or badly typed stored value with its
 * default, and it never writes back to the defaults store. Setting only posts a request
 * notification, which SettingRequests observes. A handler standing in for the application delegate
 * stores the value and posts the matching change notification. That change is relayed to the
 * JavaScript side before the set call completes.
 */
#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "platform/foundation/notification_center.h"
#include "vocabulary/desktop_vocabulary.h"
#include "window_manager_fixture.h"

namespace vlm::testing {
namespace {

using foundation::Dictionary;
using foundation::NotificationCenter;
using foundation::Value;
namespace vocab = vlm::vocabulary;

class GlobalSettingsTest : public WindowManagerTest {
protected:
    // Uses EXPECT rather than ASSERT so that a rejected promise still yields the JSON of whatever
    // value came back.
    std::string settings() {
        auto outcome = callPromise("getDesktopGlobalSettings");
        EXPECT_TRUE(outcome.resolved);
        return foundation::toJson(outcome.value);
    }
};

TEST_F(GlobalSettingsTest, EmptyStoreGivesEveryDefaultInOrder) {
    // The key order is fixed. The inactivity timeout serialises as a double (30.0), while the font
    // size is an integer (15).
    EXPECT_EQ(settings(),
              R"({"baseFontSize":15,"headerSize":"normal","recentSessionsWindow":"3d",)"
              R"("sessionDoubleClickAction":"preview","sessionsFollowActiveTabEnabled":true,)"
              R"("switchConnectionWithActiveTabEnabled":false,"timeTrackingEnabled":false,)"
              R"("timeTrackingPluginId":"duration_tracking_app","timeTrackingInactivitySeconds":30.0})");
}

TEST_F(GlobalSettingsTest, StoredValuesAreCleanedWithoutWritingBack) {
    struct Case {
        const char* key;
        Value stored;
        const char* entry;
        const char* expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Each case stores one raw value, reads the settings and checks a single entry. Font sizes 16
    // and "17" are kept while 13 and 18 fall back to 15. "Small" is case-sensitive and rejected. A
    // whitespace plugin id is kept but an empty one is not. Zero, negative, infinite or
    // non-numeric seconds give 30.0, and 45 comes back as 45.0.
    const Case cases[] = {
        {vocab::kMarkdownBaseFontSizeKey, 16, "baseFontSize", "16"},
        {vocab::kMarkdownBaseFontSizeKey, 13, "baseFontSize", "15"},
        {vocab::kMarkdownBaseFontSizeKey, 18, "baseFontSize", "15"},
        {vocab::kMarkdownBaseFontSizeKey, "17", "baseFontSize", "17"},
        {vocab::kMarkdownHeaderSizeKey, "small", "headerSize", R"("small")"},
        {vocab::kMarkdownHeaderSizeKey, "Small", "headerSize", R"("normal")"},
        {vocab::kRecentSessionsWindowKey, "1w", "recentSessionsWindow", R"("1w")"},
        {vocab::kRecentSessionsWindowKey, 24, "recentSessionsWindow", R"("3d")"},
        {vocab::kSessionDoubleClickActionKey, "open", "sessionDoubleClickAction", R"("open")"},
        {vocab::kSessionsFollowActiveTabEnabledKey, false, "sessionsFollowActiveTabEnabled", "false"},
        {vocab::kSessionsFollowActiveTabEnabledKey, "no", "sessionsFollowActiveTabEnabled", "false"},
        {vocab::kSwitchConnectionWithActiveTabEnabledKey, 1, "switchConnectionWithActiveTabEnabled", "true"},
        {vocab::kTimeTrackingEnabledKey, true, "timeTrackingEnabled", "true"},
        {vocab::kTimeTrackingPluginIdKey, "   ", "timeTrackingPluginId", R"("   ")"},
        {vocab::kTimeTrackingPluginIdKey, "", "timeTrackingPluginId", R"("duration_tracking_app")"},
        {vocab::kTimeTrackingPluginIdKey, 5, "timeTrackingPluginId", R"("duration_tracking_app")"},
        {vocab::kTimeTrackingInactivitySecondsKey, 0.5, "timeTrackingInactivitySeconds", "0.5"},
        {vocab::kTimeTrackingInactivitySecondsKey, 0, "timeTrackingInactivitySeconds", "30.0"},
        {vocab::kTimeTrackingInactivitySecondsKey, -5, "timeTrackingInactivitySeconds", "30.0"},
        {vocab::kTimeTrackingInactivitySecondsKey, inf, "timeTrackingInactivitySeconds", "30.0"},
        {vocab::kTimeTrackingInactivitySecondsKey, "abc", "timeTrackingInactivitySeconds", "30.0"},
        {vocab::kTimeTrackingInactivitySecondsKey, 45, "timeTrackingInactivitySeconds", "45.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + foundation::toJson(c.stored));
        defaults().setObject(c.key, c.stored);
        auto outcome = callPromise("getDesktopGlobalSettings");
        ASSERT_TRUE(outcome.resolved);
        // All nine entries are present whichever key was bad.
        EXPECT_EQ(outcome.value.asDict().size(), 9u);
        EXPECT_EQ(foundation::toJson(outcome.value[c.entry]), c.expected);
        EXPECT_EQ(defaults().objectForKey(c.key), c.stored) << "nothing is written back";
        // Removing the key restores defaults, so later cases for the same key start from an empty
        // store.
        defaults().removeObject(c.key);
    }
}

// Observes setting requests for its own lifetime. It records each payload as JSON and whether it
// arrived on the main thread, then runs the optional handler. The destructor unregisters the
// observer before the members go away.
class SettingRequests {
public:
    SettingRequests() {
        NotificationCenter::defaultCenter().addObserver(
            this, vocab::kDesktopGlobalSettingRequested, nullptr, [this](const foundation::Notification& n) {
                posts.push_back(foundation::toJson(n.userInfo.value_or(Value())));
                onMainThread.push_back(dispatch::MainQueue::shared().isMainThread());
                if (handler) handler(n);
            });
    }
    ~SettingRequests() { NotificationCenter::defaultCenter().removeObserver(this); }
    std::vector<std::string> posts;
    std::vector<bool> onMainThread;
    std::function<void(const foundation::Notification&)> handler;
};

TEST_F(GlobalSettingsTest, SetPostsWellFormedRequestsOnTheModuleQueue) {
    SettingRequests requests;
    // Only a dictionary with a string key and a non-null value is posted. The value's type is not
    // checked ("sixteen" passes), while a null or missing value, a non-string or missing key, and
    // non-dictionary params are all dropped.
    const Value calls[] = {
        dict({{"key", "timeTrackingEnabled"}, {"value", true}}),
        dict({{"key", "baseFontSize"}, {"value", "sixteen"}}),
        dict({{"key", "headerSize"}, {"value", Value()}}),
        dict({{"key", "headerSize"}}),
        dict({{"key", 3}, {"value", 1}}),
        dict({{"value", 1}}),
        Value("timeTrackingEnabled"),
        Value(),
    };
    for (const auto& params : calls) call("setDesktopGlobalSetting", {params});
    EXPECT_EQ(requests.posts, (std::vector<std::string>{R"({"key":"timeTrackingEnabled","value":true})",
                                                        R"({"key":"baseFontSize","value":"sixteen"})"}));
    // Both requests are posted from the module's background method queue, not the main thread.
    EXPECT_EQ(requests.onMainThread, (std::vector<bool>{false, false}));
}

TEST_F(GlobalSettingsTest, RelayedChangeReachesTheJavaScriptSideBeforeTheSetReturns) {
    SettingRequests requests;
    // Stands in for the application delegate: store, then announce the change.
    requests.handler = [this](const foundation::Notification& n) {
        const auto& info = *n.userInfo;
        defaults().setObject(vocab::kTimeTrackingEnabledKey, info["value"]);
        NotificationCenter::defaultCenter().post(vocab::kTimeTrackingEnabledDidChange, nullptr,
                                                 Value(Dictionary{{"enabled", info["value"]}}));
    };
    listen();
    // The completion callback may run on another thread, so its finding is kept in an atomic.
    std::atomic<bool> eventSeenOnReturn{false};
    bridge()->callMethod(kModule, "setDesktopGlobalSetting",
                         {dict({{"key", "timeTrackingEnabled"}, {"value", true}})},
                         [&] { eventSeenOnReturn = !js->ofKind("event").empty(); }, nullptr);
    settle();
    EXPECT_TRUE(eventSeenOnReturn.load());
    EXPECT_EQ(events(), (std::vector<Event>{{"timeTrackingEnabledChanged", R"({"enabled":true})"}}));
    EXPECT_EQ(settings().find(R"("timeTrackingEnabled":true)") != std::string::npos, true);
}

}  // namespace
}  // namespace vlm::testing
