#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/popover.h"
#include "platform/appkit/view.h"
#include "platform/appkit/window.h"
#include "platform/foundation/geometry.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/value.h"
#include "platform/react/event_emitter.h"
#include "platform/react/promise.h"

namespace vlm::window_manager {

// The native module through which the JavaScript side drives the desktop outside the main
// window (auxiliary windows, popovers, the system theme, the desktop settings, the
// harness files), and the one channel by which native news reaches it as events.
//
// Methods enter on the module's own queue; everything that touches a window, a popover or a
// view moves to the main queue at once, so all window and popover state below is read and
// written on the main thread only.
class DesktopWindowManager : public react::EventEmitterModule, public appkit::PopoverDelegate {
public:
    DesktopWindowManager();
    ~DesktopWindowManager() override;

    std::string moduleName() const override { return {}; }
    std::string className() const override { return "DesktopWindowManager"; }
    bool requiresMainQueueSetup() const override { return true; }
    std::vector<react::ExportedMethod> exportedMethods() override;

    std::vector<std::string> supportedEvents() const override;
    void startObserving() override;
    void stopObserving() override;

    // Harness state files and the harness command (module queue).
    void recordProgressiveScrollHarnessState(const foundation::Value& state);
    void recordMarkdownGeometryHarnessState(const foundation::Value& state);
    void recordConnectionsPanelHarnessState(const foundation::Value& state);
    void recordDesktopWorkspaceHarnessState(const foundation::Value& state);
    void readProgressiveScrollHarnessCommand(const std::shared_ptr<react::Promise>& promise);

    // System theme.
    void getSystemTheme(const std::shared_ptr<react::Promise>& promise);
    // The appearance and eleven colour strings; main thread only. Raises when a colour
    // cannot be read.
    foundation::Dictionary currentSystemThemePayload() const;
    void emitSystemThemeChanged();

    // Auxiliary windows.
    void openConnectionEditor(const foundation::Value& params);
    void openAgentPicker(const foundation::Value& params);
    void openApplicationActionDialogWindow(const foundation::Value& params);
    void openSessionSettingsWindow(const foundation::Value& params);
    void closeSessionSettingsWindow();
    void openReactWindow(const foundation::Value& params);
    void closeReactWindow(const foundation::Value& params);
    void closeApplicationActionDialogWindow();
    void submitConnectionEditor(const foundation::Value& payload);
    void cancelConnectionEditor();
    void submitAgentPicker(const foundation::Value& payload);
    void cancelAgentPicker();

    // Desktop global settings (module queue).
    void getDesktopGlobalSettings(const std::shared_ptr<react::Promise>& promise);
    void setDesktopGlobalSetting(const foundation::Value& params);

    // Popovers.
    void openApplicationActionDialogPopover(const foundation::Value& params);
    void closeApplicationActionDialogPopover();
    void toggleActionsPopover(const foundation::Value& params);
    void closeActionsPopover();
    void openMessageLimitPopover(const foundation::Value& params);
    void closeMessageLimitPopover();
    void popoverDidClose(const foundation::Notification& notification) override;

private:
    using WindowField = std::shared_ptr<appkit::Window> DesktopWindowManager::*;
    using NotificationHandler = void (DesktopWindowManager::*)(const foundation::Notification&);
    struct RelayObservation {
        const char* name;
        NotificationHandler handler;
    };
    // The default centre's observations while listened to, in the order they are made.
    static const std::vector<RelayObservation>& relayObservations();

    // Runs the work on a later turn of the main queue, keeping the module alive until then.
    void onMainQueue(std::function<void(DesktopWindowManager&)> work);
    void send(const char* event, foundation::Dictionary body);
    static void log(const std::string& text);

    // The relay of the shell's notifications.
    void handleTabStripStyleDidChange(const foundation::Notification& n);
    void handleSessionsFollowActiveTabDidChange(const foundation::Notification& n);
    void handleSwitchConnectionWithActiveTabDidChange(const foundation::Notification& n);
    void handleMarkdownBaseFontSizeDidChange(const foundation::Notification& n);
    void handleMarkdownHeaderSizeDidChange(const foundation::Notification& n);
    void handleClearStoredSessionCaches(const foundation::Notification& n);
    void handleOpenGlobalSettings(const foundation::Notification& n);
    void handleRecentSessionsWindowDidChange(const foundation::Notification& n);
    void handleSessionDoubleClickActionDidChange(const foundation::Notification& n);
    void handleTimeTrackingEnabledDidChange(const foundation::Notification& n);
    void handleTimeTrackingPluginIdDidChange(const foundation::Notification& n);
    void handleTimeTrackingInactivitySecondsDidChange(const foundation::Notification& n);
    void handleProgressiveScrollHarnessCommand(const foundation::Notification& n);
    void handleOpenNotificationTesting(const foundation::Notification& n);
    void handleSystemColorsDidChange(const foundation::Notification& n);
    void handleAppleInterfaceThemeDidChangeDistributed(const foundation::Notification& n);
    void handleApplicationWillHide(const foundation::Notification& n);
    void handleApplicationDidUnhide(const foundation::Notification& n);

    // Root-view creation shared by windows and popovers: the application delegate's
    // factory when it makes a view, else the bridge-based root view.
    std::shared_ptr<appkit::View> createRootView(const std::string& moduleName, const foundation::Value& props);

    // Windows, on the main thread.
    void openDedicatedWindow(WindowField field, NotificationHandler willClose, const std::string& component,
                             const foundation::Value& initialProps, foundation::Size size, const std::string& title,
                             const std::string& accessibility);
    void closeDedicatedWindow(WindowField field);
    void dedicatedWindowWillClose(WindowField field, const char* cancelEvent, const foundation::Notification& n);
    void closeConnectionEditorWindow();
    void closeAgentPickerWindow();
    void connectionEditorWindowWillClose(const foundation::Notification& n);
    void agentPickerWindowWillClose(const foundation::Notification& n);
    void applicationActionDialogWindowWillClose(const foundation::Notification& n);
    void openReactWindowOnMainThread(const foundation::Value& params);
    void reactWindowWillClose(const foundation::Notification& n);

    // Popovers, on the main thread. Answers the shown popover, or null without an anchor.
    std::shared_ptr<appkit::Popover> showPopover(const foundation::Value& params, const std::string& component,
                                                 const foundation::Value& initialProps, foundation::Size defaultSize,
                                                 bool pointAtCentreWithoutTag, const std::string& accessibility);
    void closeApplicationActionDialogPopoverOnMainThread();
    void closeActionsPopoverOnMainThread();
    void closeMessageLimitPopoverOnMainThread();

    void recordHarnessState(const char* path, const foundation::Value& state);

    std::shared_ptr<appkit::Window> connectionEditorWindow;
    std::shared_ptr<appkit::Window> agentPickerWindow;
    std::shared_ptr<appkit::Window> applicationActionDialogWindow;
    std::map<std::string, std::shared_ptr<appkit::Window>> reactWindowsByKey;
    std::map<std::weak_ptr<appkit::Window>, std::string, std::owner_less<>> reactWindowKeysByWindow;
    std::shared_ptr<appkit::Popover> applicationActionDialogPopover;
    std::shared_ptr<appkit::Popover> closingApplicationActionDialogPopover;
    std::shared_ptr<appkit::Popover> actionsPopover;
    std::shared_ptr<appkit::Popover> messageLimitPopover;
    bool suppressApplicationActionDialogPopoverCancel = false;
};

}  // namespace vlm::window_manager
