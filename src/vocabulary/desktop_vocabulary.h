#pragma once

// The words the application shell and the desktop window manager share: preference keys and
// the names of the in-process notifications through which the two meet.
namespace vlm::vocabulary {

// Preference keys.
inline constexpr const char* kTabStripStyleKey = "Velmora.TabStripStyle";
inline constexpr const char* kSessionsFollowActiveTabEnabledKey = "Velmora.SessionsFollowActiveTabEnabled";
inline constexpr const char* kSwitchConnectionWithActiveTabEnabledKey = "Velmora.SwitchConnectionWithActiveTabEnabled";
inline constexpr const char* kMarkdownBaseFontSizeKey = "Velmora.MarkdownBaseFontSize";
inline constexpr const char* kMarkdownHeaderSizeKey = "Velmora.MarkdownHeaderSize";
inline constexpr const char* kRecentSessionsWindowKey = "Velmora.RecentSessionsWindow";
inline constexpr const char* kSessionDoubleClickActionKey = "Velmora.SessionDoubleClickAction";
inline constexpr const char* kTimeTrackingEnabledKey = "Velmora.TimeTrackingEnabled";
inline constexpr const char* kTimeTrackingPluginIdKey = "Velmora.TimeTrackingPluginId";
inline constexpr const char* kTimeTrackingInactivitySecondsKey = "Velmora.TimeTrackingInactivitySeconds";

// Defaults shared by every reader.
inline constexpr const char* kDefaultTimeTrackingPluginId = "duration_tracking_app";
inline constexpr double kDefaultTimeTrackingInactivitySeconds = 30.0;

// Notifications from the shell to the window manager.
inline constexpr const char* kTabStripStyleDidChange = "Velmora.TabStripStyleDidChange";
inline constexpr const char* kSessionsFollowActiveTabDidChange = "Velmora.SessionsFollowActiveTabDidChange";
inline constexpr const char* kSwitchConnectionWithActiveTabDidChange = "Velmora.SwitchConnectionWithActiveTabDidChange";
inline constexpr const char* kMarkdownBaseFontSizeDidChange = "Velmora.MarkdownBaseFontSizeDidChange";
inline constexpr const char* kMarkdownHeaderSizeDidChange = "Velmora.MarkdownHeaderSizeDidChange";
inline constexpr const char* kRecentSessionsWindowDidChange = "Velmora.RecentSessionsWindowDidChange";
inline constexpr const char* kSessionDoubleClickActionDidChange = "Velmora.SessionDoubleClickActionDidChange";
inline constexpr const char* kTimeTrackingEnabledDidChange = "Velmora.TimeTrackingEnabledDidChange";
inline constexpr const char* kTimeTrackingPluginIdDidChange = "Velmora.TimeTrackingPluginIdDidChange";
inline constexpr const char* kTimeTrackingInactivitySecondsDidChange = "Velmora.TimeTrackingInactivitySecondsDidChange";
inline constexpr const char* kClearStoredSessionCaches = "Velmora.ClearStoredSessionCaches";
inline constexpr const char* kOpenGlobalSettings = "Velmora.OpenGlobalSettings";
inline constexpr const char* kOpenNotificationTesting = "Velmora.OpenNotificationTesting";
inline constexpr const char* kProgressiveScrollHarnessCommand = "Velmora.ProgressiveScrollHarnessCommand";

// The one notification from the window manager to the shell.
inline constexpr const char* kDesktopGlobalSettingRequested = "Velmora.DesktopGlobalSettingRequested";

// The harness command file both sides know.
inline constexpr const char* kProgressiveScrollHarnessCommandPath = "/tmp/vlm-progressive-scroll-harness-command.json";

}  // namespace vlm::vocabulary
