// The relay: the shell's notifications become events while the JavaScript side listens.

#include "platform/foundation/notification_center.h"
#include "vocabulary/desktop_vocabulary.h"
#include "window_manager/desktop_window_manager.h"
#include "window_manager/events.h"

namespace vlm::window_manager {

using foundation::Dictionary;
using foundation::Notification;
using foundation::NotificationCenter;
using foundation::Value;
namespace vocab = vlm::vocabulary;

namespace {

// The first name arrives through the default center, the second through the distributed center;
// both end in the same theme event.
constexpr const char* kSystemColorsDidChangeNotification = "NSSystemColorsDidChangeNotification";
constexpr const char* kAppleInterfaceThemeChangedNotification = "AppleInterfaceThemeChangedNotification";

// A user-info entry, or the null value when the notification carries no user info, so handlers can
// test the type without a null check.
const Value& userInfoValue(const Notification& n, const char* key) {
    return n.userInfo ? (*n.userInfo)[key] : foundation::nullValue();
}

// A number's truth value, false for anything that is not a number.
bool numberTruth(const Value& v) { return v.isNumber() && v.boolReading().value_or(false); }

}  // namespace

// One table drives both startObserving and stopObserving, so a row added here is registered and
// removed with no other change. The table is built once, on the first call, and shared by every
// manager.
const std::vector<DesktopWindowManager::RelayObservation>& DesktopWindowManager::relayObservations() {
    using M = DesktopWindowManager;
    static const std::vector<RelayObservation> observations = {
        {vocab::kTabStripStyleDidChange, &M::handleTabStripStyleDidChange},
        {vocab::kSessionsFollowActiveTabDidChange, &M::handleSessionsFollowActiveTabDidChange},
        {vocab::kSwitchConnectionWithActiveTabDidChange, &M::handleSwitchConnectionWithActiveTabDidChange},
        {vocab::kMarkdownBaseFontSizeDidChange, &M::handleMarkdownBaseFontSizeDidChange},
        {vocab::kMarkdownHeaderSizeDidChange, &M::handleMarkdownHeaderSizeDidChange},
        {vocab::kClearStoredSessionCaches, &M::handleClearStoredSessionCaches},
        {vocab::kOpenGlobalSettings, &M::handleOpenGlobalSettings},
        {vocab::kRecentSessionsWindowDidChange, &M::handleRecentSessionsWindowDidChange},
        {vocab::kSessionDoubleClickActionDidChange, &M::handleSessionDoubleClickActionDidChange},
        {vocab::kTimeTrackingEnabledDidChange, &M::handleTimeTrackingEnabledDidChange},
        {vocab::kTimeTrackingPluginIdDidChange, &M::handleTimeTrackingPluginIdDidChange},
        {vocab::kTimeTrackingInactivitySecondsDidChange, &M::handleTimeTrackingInactivitySecondsDidChange},
        {vocab::kProgressiveScrollHarnessCommand, &M::handleProgressiveScrollHarnessCommand},
        {vocab::kOpenNotificationTesting, &M::handleOpenNotificationTesting},
        {kSystemColorsDidChangeNotification, &M::handleSystemColorsDidChange},
    };
    return observations;
}

// Each block captures this without ownership and calls the row's member handler on it, so
// stopObserving has to run before the manager goes away.
void DesktopWindowManager::startObserving() {
    auto& center = NotificationCenter::defaultCenter();
    for (const auto& [name, handler] : relayObservations())
        center.addObserver(this, name, nullptr, [this, handler = handler](const Notification& n) { (this->*handler)(n); });
    // The system-wide theme change arrives even while the application is in the background.
    NotificationCenter::distributedCenter().addObserver(
        this, kAppleInterfaceThemeChangedNotification, nullptr,
        [this](const Notification& n) { handleAppleInterfaceThemeDidChangeDistributed(n); },
        foundation::SuspensionBehavior::DeliverImmediately);
}

void DesktopWindowManager::stopObserving() {
    auto& center = NotificationCenter::defaultCenter();
    // Removes by observer and name, mirroring startObserving row for row, and then removes the
    // distributed theme observer.
    for (const auto& observation : relayObservations()) center.removeObserver(this, observation.name);
    NotificationCenter::distributedCenter().removeObserver(this, kAppleInterfaceThemeChangedNotification);
}

// Most handlers forward an entry only when it has the expected type; a missing or mistyped entry
// sends nothing.
void DesktopWindowManager::handleTabStripStyleDidChange(const Notification& n) {
    const auto& style = userInfoValue(n, "style");
    if (style.isString()) send(events::kTabStripStyleChanged, Dictionary{{"style", style}});
}

// Always sends an event: a missing or non-number enabled entry reads as false.
void DesktopWindowManager::handleSessionsFollowActiveTabDidChange(const Notification& n) {
    send(events::kSessionsFollowActiveTabChanged, Dictionary{{"enabled", numberTruth(userInfoValue(n, "enabled"))}});
}

void DesktopWindowManager::handleSwitchConnectionWithActiveTabDidChange(const Notification& n) {
    send(events::kSwitchConnectionWithActiveTabChanged,
         Dictionary{{"enabled", numberTruth(userInfoValue(n, "enabled"))}});
}

// The number is passed on as it is, with no range check.
void DesktopWindowManager::handleMarkdownBaseFontSizeDidChange(const Notification& n) {
    const auto& size = userInfoValue(n, "baseFontSize");
    if (size.isNumber()) send(events::kMarkdownBaseFontSizeChanged, Dictionary{{"baseFontSize", size}});
}

void DesktopWindowManager::handleMarkdownHeaderSizeDidChange(const Notification& n) {
    const auto& size = userInfoValue(n, "headerSize");
    if (size.isString()) send(events::kMarkdownHeaderSizeChanged, Dictionary{{"headerSize", size}});
}

// The notification's contents are ignored; an empty body is sent.
void DesktopWindowManager::handleClearStoredSessionCaches(const Notification&) {
    send(events::kClearStoredSessionCachesRequested, Dictionary{});
}

// No event here: the native side opens the window itself, from a dictionary in the shape
// openReactWindow reads, with a fixed key and a 560x680 size.
void DesktopWindowManager::handleOpenGlobalSettings(const Notification&) {
    openReactWindow(Dictionary{{"windowKey", "globalSettings"},
                               {"moduleName", "GlobalSettingsWindow"},
                               {"title", "Settings"},
                               {"width", 560},
                               {"height", 680},
                               {"initialProps", Dictionary{}}});
}

void DesktopWindowManager::handleRecentSessionsWindowDidChange(const Notification& n) {
    const auto& window = userInfoValue(n, "recentSessionsWindow");
    if (window.isString())
        send(events::kRecentSessionsWindowChanged, Dictionary{{"recentSessionsWindow", window}});
}

void DesktopWindowManager::handleSessionDoubleClickActionDidChange(const Notification& n) {
    const auto& action = userInfoValue(n, "sessionDoubleClickAction");
    if (action.isString())
        send(events::kSessionDoubleClickActionChanged, Dictionary{{"sessionDoubleClickAction", action}});
}

// Unlike the two handlers above, a non-number enabled entry sends nothing. A number is sent as its
// truth value rather than as the number itself.
void DesktopWindowManager::handleTimeTrackingEnabledDidChange(const Notification& n) {
    const auto& enabled = userInfoValue(n, "enabled");
    if (enabled.isNumber()) send(events::kTimeTrackingEnabledChanged, Dictionary{{"enabled", numberTruth(enabled)}});
}

void DesktopWindowManager::handleTimeTrackingPluginIdDidChange(const Notification& n) {
    const auto& pluginId = userInfoValue(n, "pluginId");
    if (pluginId.isString()) send(events::kTimeTrackingPluginIdChanged, Dictionary{{"pluginId", pluginId}});
}

void DesktopWindowManager::handleTimeTrackingInactivitySecondsDidChange(const Notification& n) {
    const auto& seconds = userInfoValue(n, "seconds");
    if (seconds.isNumber()) send(events::kTimeTrackingInactivitySecondsChanged, Dictionary{{"seconds", seconds}});
}

// The command is required. postedAtMs and runId are copied only when they have the right type, so
// the body holds one to three entries.
void DesktopWindowManager::handleProgressiveScrollHarnessCommand(const Notification& n) {
    const auto& command = userInfoValue(n, "command");
    if (!command.isString()) return;
    Dictionary body{{"command", command}};
    if (const auto& postedAtMs = userInfoValue(n, "postedAtMs"); postedAtMs.isNumber()) body.set("postedAtMs", postedAtMs);
    if (const auto& runId = userInfoValue(n, "runId"); runId.isString()) body.set("runId", runId);
    send(events::kProgressiveScrollHarnessCommand, std::move(body));
}

// The same path as the settings window, with its own key and a 560x640 size.
void DesktopWindowManager::handleOpenNotificationTesting(const Notification&) {
    openReactWindow(Dictionary{{"windowKey", "notificationTesting"},
                               {"moduleName", "NotificationTestingWindow"},
                               {"title", "Notification Testing"},
                               {"width", 560},
                               {"height", 640},
                               {"initialProps", Dictionary{}}});
}

// Both theme sources call emitSystemThemeChanged, which rebuilds the whole payload and reads
// nothing from the notification.
void DesktopWindowManager::handleSystemColorsDidChange(const Notification&) { emitSystemThemeChanged(); }

void DesktopWindowManager::handleAppleInterfaceThemeDidChangeDistributed(const Notification&) {
    emitSystemThemeChanged();
}

}  // namespace vlm::window_manager
