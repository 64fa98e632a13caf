/*
 * Declares the name of every event the module may emit, each constant spelled exactly as its
 * identifier. all() returns these names in declaration order and is what supportedEvents reports
 * to the bridge. Adding an event therefore needs both a new constant and an entry in all().
 */
#pragma once

#include <string>
#include <vector>

// The events of the desktop window manager, in the order the module declares them.
namespace vlm::window_manager::events {

// The constants are C strings so they can go straight to send and to dedicatedWindowWillClose's
// cancelEvent, both of which take a const char pointer.
inline constexpr const char* kConnectionEditorSaved = "connectionEditorSaved";
inline constexpr const char* kConnectionEditorCancelled = "connectionEditorCancelled";
inline constexpr const char* kAgentPickerSelected = "agentPickerSelected";
inline constexpr const char* kAgentPickerCancelled = "agentPickerCancelled";
inline constexpr const char* kApplicationActionDialogCancelled = "applicationActionDialogCancelled";
inline constexpr const char* kReactWindowCancelled = "reactWindowCancelled";
inline constexpr const char* kTabStripStyleChanged = "tabStripStyleChanged";
inline constexpr const char* kSessionsFollowActiveTabChanged = "sessionsFollowActiveTabChanged";
inline constexpr const char* kSwitchConnectionWithActiveTabChanged = "switchConnectionWithActiveTabChanged";
inline constexpr const char* kMarkdownBaseFontSizeChanged = "markdownBaseFontSizeChanged";
inline constexpr const char* kMarkdownHeaderSizeChanged = "markdownHeaderSizeChanged";
inline constexpr const char* kRecentSessionsWindowChanged = "recentSessionsWindowChanged";
inline constexpr const char* kSessionDoubleClickActionChanged = "sessionDoubleClickActionChanged";
inline constexpr const char* kTimeTrackingEnabledChanged = "timeTrackingEnabledChanged";
inline constexpr const char* kTimeTrackingPluginIdChanged = "timeTrackingPluginIdChanged";
inline constexpr const char* kTimeTrackingInactivitySecondsChanged = "timeTrackingInactivitySecondsChanged";
inline constexpr const char* kClearStoredSessionCachesRequested = "clearStoredSessionCachesRequested";
inline constexpr const char* kSystemThemeChanged = "systemThemeChanged";
inline constexpr const char* kProgressiveScrollHarnessCommand = "progressiveScrollHarnessCommand";

// Each call builds a fresh vector, copying every constant into a std::string. Its order matches
// the declarations above, and the list must stay free of duplicates and gaps so the bridge accepts
// each event the module sends.
inline std::vector<std::string> all() {
    return {kConnectionEditorSaved,
            kConnectionEditorCancelled,
            kAgentPickerSelected,
            kAgentPickerCancelled,
            kApplicationActionDialogCancelled,
            kReactWindowCancelled,
            kTabStripStyleChanged,
            kSessionsFollowActiveTabChanged,
            kSwitchConnectionWithActiveTabChanged,
            kMarkdownBaseFontSizeChanged,
            kMarkdownHeaderSizeChanged,
            kRecentSessionsWindowChanged,
            kSessionDoubleClickActionChanged,
            kTimeTrackingEnabledChanged,
            kTimeTrackingPluginIdChanged,
            kTimeTrackingInactivitySecondsChanged,
            kClearStoredSessionCachesRequested,
            kSystemThemeChanged,
            kProgressiveScrollHarnessCommand};
}

}  // namespace vlm::window_manager::events
