/*
 * Checks the desktop window manager module from the outside through the shared fixture's bridge.
 * It verifies the exported method, promise and event lists in their exact order, and that
 * notifications on the default center are relayed to the JavaScript side as typed events. Relaying
 * happens only between listen() and unlisten(), and also works when the post comes from another
 * thread. Hiding the application closes the action dialog popover and window and the other
 * popovers without sending any event. Each check posts or calls first, then settle() drains the
 * queued work, then the recorded events, windows, popovers or log lines are read back.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/foundation/notification_center.h"
#include "vocabulary/desktop_vocabulary.h"
#include "window_manager/desktop_window_manager.h"
#include "window_manager_fixture.h"

namespace vlm::testing {
namespace {

using foundation::Dictionary;
using foundation::NotificationCenter;
using foundation::Value;
namespace vocab = vlm::vocabulary;

using FrameTest = WindowManagerTest;

TEST_F(FrameTest, ModuleExportsItsMethodsAndEventsInOrder) {
    // The module is found by kModule through the bridge and downcast; the ASSERT stops the test if
    // the registered module is not a DesktopWindowManager.
    auto module = std::dynamic_pointer_cast<window_manager::DesktopWindowManager>(bridge()->moduleForName(kModule));
    ASSERT_TRUE(module);
    // It needs main-queue setup but its methods do not run on the main queue, so exported calls
    // arrive on a background queue.
    EXPECT_TRUE(module->requiresMainQueueSetup());
    EXPECT_FALSE(module->methodQueueIsMain());

    std::vector<std::string> names;
    std::vector<std::string> promises;
    // Names are gathered in export order, and promise methods are also collected separately, so
    // both comparisons below depend on order as well as membership.
    for (auto& m : module->exportedMethods()) {
        names.push_back(m.name);
        if (m.kind == react::ExportedMethod::Kind::Promise) promises.push_back(m.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{
                         "recordProgressiveScrollHarnessState", "recordMarkdownGeometryHarnessState",
                         "recordConnectionsPanelHarnessState", "recordDesktopWorkspaceHarnessState",
                         "readProgressiveScrollHarnessCommand", "getSystemTheme", "openConnectionEditor",
                         "openAgentPicker", "openApplicationActionDialogWindow", "openSessionSettingsWindow",
                         "closeSessionSettingsWindow", "getDesktopGlobalSettings", "setDesktopGlobalSetting",
                         "openReactWindow", "closeReactWindow", "openApplicationActionDialogPopover",
                         "closeApplicationActionDialogPopover", "closeApplicationActionDialogWindow",
                         "toggleActionsPopover", "closeActionsPopover", "openMessageLimitPopover",
                         "closeMessageLimitPopover", "submitConnectionEditor", "cancelConnectionEditor",
                         "submitAgentPicker", "cancelAgentPicker"}));
    // Only these three methods answer through a promise; every other export is fire-and-forget.
    EXPECT_EQ(promises, (std::vector<std::string>{"readProgressiveScrollHarnessCommand", "getSystemTheme",
                                                  "getDesktopGlobalSettings"}));
    EXPECT_EQ(module->supportedEvents(),
              (std::vector<std::string>{
                  "connectionEditorSaved", "connectionEditorCancelled", "agentPickerSelected", "agentPickerCancelled",
                  "applicationActionDialogCancelled", "reactWindowCancelled", "tabStripStyleChanged",
                  "sessionsFollowActiveTabChanged", "switchConnectionWithActiveTabChanged",
                  "markdownBaseFontSizeChanged", "markdownHeaderSizeChanged", "recentSessionsWindowChanged",
                  "sessionDoubleClickActionChanged", "timeTrackingEnabledChanged", "timeTrackingPluginIdChanged",
                  "timeTrackingInactivitySecondsChanged", "clearStoredSessionCachesRequested", "systemThemeChanged",
                  "progressiveScrollHarnessCommand"}));
}

// One relay expectation: the notification to post, an optional payload (nullopt posts no userInfo
// at all), and the single event name and JSON body expected back.
struct RelayCase {
    const char* notification;
    std::optional<Dictionary> userInfo;
    const char* event;  // nullptr: nothing is sent
    const char* body;
};

// The table traces the per-field typing. Text fields must be strings ("style": 3 is dropped).
// Numbers pass unclamped (99 is kept), but a numeric string such as "16" is dropped. The
// tab-follow flags treat any number as a truth value (2 gives true) and anything else, even a
// missing payload, as false. The time-tracking flag drops the string "true". For harness commands,
// "command" is required, "postedAtMs" is kept only as a number, "runId" only as a string, and the
// body keys come out in a fixed order.
TEST_F(FrameTest, RelaySendsExactlyTheTypedValues) {
    const RelayCase cases[] = {
        {vocab::kTabStripStyleDidChange, Dictionary{{"style", "codeTabs"}}, "tabStripStyleChanged",
         R"({"style":"codeTabs"})"},
        {vocab::kTabStripStyleDidChange, Dictionary{{"style", 3}}, nullptr, nullptr},
        // No domain check: the relay passes any text on.
        {vocab::kTabStripStyleDidChange, Dictionary{{"style", "bogus"}}, "tabStripStyleChanged", R"({"style":"bogus"})"},
        {vocab::kSessionsFollowActiveTabDidChange, std::nullopt, "sessionsFollowActiveTabChanged",
         R"({"enabled":false})"},
        {vocab::kSessionsFollowActiveTabDidChange, Dictionary{{"enabled", "yes"}}, "sessionsFollowActiveTabChanged",
         R"({"enabled":false})"},
        {vocab::kSessionsFollowActiveTabDidChange, Dictionary{{"enabled", true}}, "sessionsFollowActiveTabChanged",
         R"({"enabled":true})"},
        {vocab::kSwitchConnectionWithActiveTabDidChange, Dictionary{{"enabled", 2}},
         "switchConnectionWithActiveTabChanged", R"({"enabled":true})"},
        {vocab::kSwitchConnectionWithActiveTabDidChange, Dictionary{}, "switchConnectionWithActiveTabChanged",
         R"({"enabled":false})"},
        {vocab::kMarkdownBaseFontSizeDidChange, Dictionary{{"baseFontSize", 16.5}}, "markdownBaseFontSizeChanged",
         R"({"baseFontSize":16.5})"},
        {vocab::kMarkdownBaseFontSizeDidChange, Dictionary{{"baseFontSize", 99}}, "markdownBaseFontSizeChanged",
         R"({"baseFontSize":99})"},
        {vocab::kMarkdownBaseFontSizeDidChange, Dictionary{{"baseFontSize", "16"}}, nullptr, nullptr},
        {vocab::kMarkdownHeaderSizeDidChange, Dictionary{{"headerSize", "small"}}, "markdownHeaderSizeChanged",
         R"({"headerSize":"small"})"},
        {vocab::kRecentSessionsWindowDidChange, Dictionary{{"recentSessionsWindow", "1w"}},
         "recentSessionsWindowChanged", R"({"recentSessionsWindow":"1w"})"},
        {vocab::kRecentSessionsWindowDidChange, std::nullopt, nullptr, nullptr},
        {vocab::kSessionDoubleClickActionDidChange, Dictionary{{"sessionDoubleClickAction", "open"}},
         "sessionDoubleClickActionChanged", R"({"sessionDoubleClickAction":"open"})"},
        {vocab::kTimeTrackingEnabledDidChange, Dictionary{{"enabled", "true"}}, nullptr, nullptr},
        {vocab::kTimeTrackingEnabledDidChange, Dictionary{{"enabled", 1}}, "timeTrackingEnabledChanged",
         R"({"enabled":true})"},
        {vocab::kTimeTrackingPluginIdDidChange, Dictionary{{"pluginId", "x"}}, "timeTrackingPluginIdChanged",
         R"({"pluginId":"x"})"},
        {vocab::kTimeTrackingInactivitySecondsDidChange, Dictionary{{"seconds", 45}},
         "timeTrackingInactivitySecondsChanged", R"({"seconds":45})"},
        {vocab::kTimeTrackingInactivitySecondsDidChange, Dictionary{{"seconds", "45"}}, nullptr, nullptr},
        {vocab::kClearStoredSessionCaches, std::nullopt, "clearStoredSessionCachesRequested", "{}"},
        {vocab::kProgressiveScrollHarnessCommand,
         Dictionary{{"command", "scrollToTop"}, {"postedAtMs", "12"}, {"runId", 7}}, "progressiveScrollHarnessCommand",
         R"({"command":"scrollToTop"})"},
        {vocab::kProgressiveScrollHarnessCommand,
         Dictionary{{"runId", "r1"}, {"postedAtMs", 1700000000000LL}, {"command", "jump"}},
         "progressiveScrollHarnessCommand", R"({"command":"jump","postedAtMs":1700000000000,"runId":"r1"})"},
        {vocab::kProgressiveScrollHarnessCommand, Dictionary{{"postedAtMs", 1}}, nullptr, nullptr},
    };
    // Listening is switched on once before the loop, because the relay observers exist only while
    // the JavaScript side listens.
    listen();
    for (const auto& c : cases) {
        // Tags any failure with the notification and its payload, since every case shares the same
        // assertions.
        SCOPED_TRACE(std::string(c.notification) + " " + (c.userInfo ? foundation::toJson(*c.userInfo) : "none"));
        // Clearing the recorded JavaScript traffic makes each case see only the events its own
        // post produced.
        js->clear();
        std::optional<Value> userInfo;
        if (c.userInfo) userInfo = Value(*c.userInfo);
        NotificationCenter::defaultCenter().post(c.notification, nullptr, userInfo);
        // The relay may reach JavaScript asynchronously, so queued work is drained before the
        // events are inspected.
        settle();
        // An expected event must arrive exactly once with exactly this body; a null event means
        // nothing at all may be sent.
        if (c.event)
            EXPECT_EQ(events(), (std::vector<Event>{{c.event, c.body}}));
        else
            EXPECT_TRUE(events().empty());
    }
}

TEST_F(FrameTest, RelayRunsOnlyWhileTheJavaScriptSideListens) {
    auto& center = NotificationCenter::defaultCenter();
    auto& distributed = NotificationCenter::distributedCenter();
    auto post = [&] { center.post(vocab::kTabStripStyleDidChange, nullptr, Value(Dictionary{{"style", "codeTabs"}})); };

    // The toolkit itself watches the theme and colours to repaint; the module adds its own.
    const auto colourWatchers = center.observerCount("NSSystemColorsDidChangeNotification");
    const auto themeWatchers = distributed.observerCount("AppleInterfaceThemeChangedNotification");
    // Posted before anyone listens: neither the relay notification nor the open-global-settings
    // request may leave a trace.
    post();
    center.post(vocab::kOpenGlobalSettings);
    settle();
    // Before listen() the module holds no relay observer at all.
    EXPECT_EQ(center.observerCount(vocab::kTabStripStyleDidChange), 0u);
    listen();
    EXPECT_TRUE(events().empty()) << "nothing is queued for a later listener";
    EXPECT_TRUE(windows().empty());
    // Listening adds exactly one relay observer, plus one watcher each for system colours and for
    // the theme on the distributed center.
    EXPECT_EQ(center.observerCount(vocab::kTabStripStyleDidChange), 1u);
    EXPECT_EQ(center.observerCount("NSSystemColorsDidChangeNotification"), colourWatchers + 1);
    EXPECT_EQ(distributed.observerCount("AppleInterfaceThemeChangedNotification"), themeWatchers + 1);

    post();
    settle();
    EXPECT_EQ(events().size(), 1u);

    // After unlisten() a post adds no event, and the relay and theme observers fall back to their
    // counts from before listen().
    unlisten();
    post();
    settle();
    EXPECT_EQ(events().size(), 1u);
    EXPECT_EQ(center.observerCount(vocab::kTabStripStyleDidChange), 0u);
    EXPECT_EQ(distributed.observerCount("AppleInterfaceThemeChangedNotification"), themeWatchers);
    // Hiding is watched whatever the listeners.
    EXPECT_EQ(center.observerCount(appkit::kApplicationWillHideNotification), 1u);
    EXPECT_EQ(center.observerCount(appkit::kApplicationDidUnhideNotification), 1u);
}

TEST_F(FrameTest, RelayedEventFromAnotherThreadIsSentFromThatThread) {
    listen();
    std::thread poster([] {
        NotificationCenter::defaultCenter().post(vocab::kTimeTrackingPluginIdDidChange, nullptr,
                                                 Value(Dictionary{{"pluginId", "tracker"}}));
    });
    // Joining before settle() ensures the background post has completed, so the drained queue
    // already holds the relayed event.
    poster.join();
    settle();
    EXPECT_EQ(events(), (std::vector<Event>{{"timeTrackingPluginIdChanged", R"({"pluginId":"tracker"})"}}));
}

TEST_F(FrameTest, HidingClosesTransientPopoversAndTheDialogWindowSilently) {
    // The three popovers need an anchor view mounted in the main window; the two windows open
    // without one.
    auto rootTag = openMainWindow();
    auto anchor = mountAnchor(rootTag);
    listen();
    call("openConnectionEditor", {dict({})});
    call("openReactWindow", {dict({{"windowKey", "notes"}, {"moduleName", "NotesWindow"}})});
    call("toggleActionsPopover", {dict({{"anchorTag", anchor}})});
    call("openMessageLimitPopover", {dict({{"anchorTag", anchor}})});
    call("openApplicationActionDialogPopover", {dict({{"anchorTag", anchor}})});
    call("openApplicationActionDialogWindow", {dict({})});
    // Three popovers exist in opening order: actions, message limit, then the action dialog
    // popover at index 2.
    ASSERT_EQ(appkit::Popover::popovers().size(), 3u);
    ASSERT_TRUE(windowTitled("Action"));
    auto dialogPopover = appkit::Popover::popovers()[2];
    auto dialogWindow = windowTitled("Action");
    // Records are cleared so the log lines and events below come only from hiding.
    clearRecords();

    appkit::Application::shared().hide();
    settle();

    auto lines = logLines();
    ASSERT_GE(lines.size(), 3u);
    // The hide handler logs first, then closes the dialog popover and then the dialog window, each
    // log line naming the exact object closed by its address.
    EXPECT_EQ(lines[0], "NSApplicationWillHide: closing transient popovers/windows");
    EXPECT_EQ(lines[1], "closeApplicationActionDialogPopover existing=" + foundation::formatAddress(dialogPopover.get()));
    EXPECT_EQ(lines[2], "closeApplicationActionDialogWindow existing=" + foundation::formatAddress(dialogWindow.get()));
    EXPECT_TRUE(appkit::Popover::popovers().empty());
    // Closing on hide sends no cancellation event, and the connection editor and the React window
    // stay open.
    EXPECT_TRUE(events().empty());
    EXPECT_FALSE(windowTitled("Action"));
    EXPECT_TRUE(windowTitled("Connection"));
    EXPECT_TRUE(windowTitled("NotesWindow"));

    clearRecords();
    appkit::Application::shared().unhide();
    settle();
    // Unhiding only logs; nothing closed on hide is reopened.
    EXPECT_EQ(logLines(), std::vector<std::string>{"NSApplicationDidUnhide"});
    EXPECT_TRUE(appkit::Popover::popovers().empty());
    EXPECT_FALSE(windowTitled("Action"));
}

}  // namespace
}  // namespace vlm::testing
