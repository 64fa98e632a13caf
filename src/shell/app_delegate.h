#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/menu.h"
#include "platform/appkit/window.h"
#include "platform/foundation/geometry.h"
#include "platform/foundation/notification_center.h"
#include "platform/react/app_delegate_base.h"
#include "shell/launch_switches.h"

namespace vlm::shell {

// The application delegate of the process: the launch, harness switches, the main root
// component's initial properties, main windows, the preferences, the menus, global-setting
// requests and the harness menus.
class AppDelegate : public react::ReactAppDelegate {
public:
    AppDelegate();
    ~AppDelegate() override;

    // The launch sequence.
    void applicationDidFinishLaunching(const foundation::Notification& notification) override;
    std::optional<std::string> bundleURL() const override;
    std::optional<std::string> sourceURLForBridge(const react::Bridge& bridge) const override;

    // Preferences: loaders answer the stored value when allowed, else the default; savers
    // store only allowed values.
    std::string loadTabStripStylePreference() const;
    void saveTabStripStylePreference(const std::string& style) const;
    bool loadSessionsFollowActiveTabEnabledPreference() const;
    void saveSessionsFollowActiveTabEnabledPreference(bool enabled) const;
    bool loadSwitchConnectionWithActiveTabEnabledPreference() const;
    void saveSwitchConnectionWithActiveTabEnabledPreference(bool enabled) const;
    std::int64_t loadMarkdownBaseFontSizePreference() const;
    void saveMarkdownBaseFontSizePreference(std::int64_t size) const;
    std::string loadMarkdownHeaderSizePreference() const;
    void saveMarkdownHeaderSizePreference(const std::string& size) const;
    std::string loadRecentSessionsWindowPreference() const;
    void saveRecentSessionsWindowPreference(const std::string& window) const;
    std::string loadSessionDoubleClickActionPreference() const;
    void saveSessionDoubleClickActionPreference(const std::string& action) const;

    // Main windows.
    foundation::Dictionary mainWindowInitialProps() const;
    std::shared_ptr<appkit::Window> createMainWindow();
    void presentMainWindow(const std::shared_ptr<appkit::Window>& window);
    // Opens a new main window on a later turn of the main queue.
    void openNewMainWindow(const foundation::ObjectPtr& sender);
    void ensureMainWindowsTrackingInitialized();
    void trackMainWindowIfNeeded(const std::shared_ptr<appkit::Window>& window);
    void mainWindowWillClose(const foundation::Notification& notification);
    bool applicationShouldHandleReopen(appkit::Application& app, bool hasVisibleWindows) override;
    std::shared_ptr<appkit::Menu> applicationDockMenu(appkit::Application& app) override;

    // Menus: installation (each needs its anchor in the main menu and skips silently
    // without it) and the check-mark state routines.
    void installTabStripStyleMenuWithSelectedStyle(const std::string& style);
    void installMarkdownDisplayMenusWithBaseFontSize(std::int64_t baseFontSize, const std::string& headerSize);
    void installSessionsFollowActiveTabMenuWithEnabled(bool enabled);
    void installSwitchConnectionWithActiveTabMenuWithEnabled(bool enabled);
    void installGlobalSettingsMenu();
    void installClearStoredSessionCachesMenu();
    void installDevelopMenu();
    void updateTabStripStyleMenuState(const std::string& style);
    void updateMarkdownDisplayMenuStateWithBaseFontSize(std::int64_t baseFontSize, const std::string& headerSize);

    // Menu actions; each takes the chosen item.
    void selectToolbarTabs(const foundation::ObjectPtr& sender);
    void selectCodeTabs(const foundation::ObjectPtr& sender);
    void selectUnderlineTabs(const foundation::ObjectPtr& sender);
    void selectRoundedPills(const foundation::ObjectPtr& sender);
    void applyTabStripStyle(const std::string& style);
    void selectMarkdownBaseFontSize(const foundation::ObjectPtr& sender);
    void selectMarkdownHeaderSize(const foundation::ObjectPtr& sender);
    void toggleSessionsFollowActiveTab(const foundation::ObjectPtr& sender);
    void toggleSwitchConnectionWithActiveTab(const foundation::ObjectPtr& sender);
    void openGlobalSettings(const foundation::ObjectPtr& sender);
    void clearStoredSessionCaches(const foundation::ObjectPtr& sender);
    void openNotificationTesting(const foundation::ObjectPtr& sender);

    // Global-setting requests from the window manager, on the thread that posts them.
    void handleDesktopGlobalSettingRequested(const foundation::Notification& notification);

    // Harness menus and the command file.
    void installProgressiveScrollHarnessMenu();
    void installTranscriptScrollPersistenceHarnessMenu();
    void postProgressiveScrollHarnessCommand(const std::string& command);

    // Actions by name: the menu, Dock and harness actions above.
    bool respondsToSelector(const std::string& selector) const override;
    bool performSelector(const std::string& selector, const foundation::ObjectPtr& sender) override;

    const HarnessSwitches& harnessSwitches() const { return switches_; }

    // Menu items the shell keeps.
    std::shared_ptr<appkit::MenuItem> toolbarTabsMenuItem;
    std::shared_ptr<appkit::MenuItem> codeTabsMenuItem;
    std::shared_ptr<appkit::MenuItem> underlineTabsMenuItem;
    std::shared_ptr<appkit::MenuItem> roundedPillsMenuItem;
    std::shared_ptr<appkit::MenuItem> sessionsFollowActiveTabMenuItem;
    std::shared_ptr<appkit::MenuItem> switchConnectionWithActiveTabMenuItem;
    std::optional<std::vector<std::shared_ptr<appkit::MenuItem>>> markdownBaseFontSizeMenuItems;
    std::optional<std::vector<std::shared_ptr<appkit::MenuItem>>> markdownHeaderSizeMenuItems;
    std::shared_ptr<appkit::MenuItem> clearStoredSessionCachesMenuItem;
    std::shared_ptr<appkit::MenuItem> globalSettingsMenuItem;
    // The tracked main windows, in the order they were first tracked; nothing until tracking
    // starts at launch.
    std::optional<std::vector<std::shared_ptr<appkit::Window>>> mainWindows;
    foundation::Point mainWindowCascadePoint;

private:
    // An item with the delegate as target, an empty key equivalent and the action.
    std::shared_ptr<appkit::MenuItem> makeTargetedItem(const std::string& title, const std::string& action);
    // Runs menu work on the main thread: at once when already there, else on a later turn.
    void performOnMainThread(std::function<void(AppDelegate&)> work);

    HarnessSwitches switches_;
};

}  // namespace vlm::shell
