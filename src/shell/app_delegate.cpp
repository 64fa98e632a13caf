/*
 * Runs the launch sequence. It resolves the harness switches, reads the stored preferences once
 * into the root component's initial properties, and then hands over to the base launch. After that
 * it tracks the main window, prepares it for harness runs, and installs the menus with the same
 * preference values, so the check marks match what the JavaScript side started with.
 * Global-setting requests are observed through a weak pointer. The destructor removes that
 * observation.
 */
#include "shell/app_delegate.h"

#include "platform/appkit/application.h"
#include "platform/foundation/bundle.h"
#include "platform/react/dev_loading_view.h"
#include "shell/app_dependency_provider.h"
#include "shell/initial_props.h"
#include "vocabulary/desktop_vocabulary.h"

namespace vlm::shell {

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() { foundation::NotificationCenter::defaultCenter().removeObserver(this); }

// The resource lookup may find nothing, which leaves the optional empty.
std::optional<std::string> AppDelegate::bundleURL() const {
    // Always the bundled script, in harness runs too; never a development server.
    return foundation::Bundle::main().urlForResource("main", "jsbundle");
}

std::optional<std::string> AppDelegate::sourceURLForBridge(const react::Bridge&) const { return bundleURL(); }

void AppDelegate::applicationDidFinishLaunching(const foundation::Notification& notification) {
    // Resolved first, because the dev loading view, the module name and the initial properties
    // below all depend on the switches.
    switches_ = HarnessSwitches::resolve();
    bool harnessRun = switches_.isHarnessRun();
    if (harnessRun) react::setDevLoadingViewEnabled(false);
    moduleName = switches_.rootModuleName();

    // The values read here also seed the menus further down, so the menus and initialProps agree
    // at launch.
    LaunchPreferences prefs;
    prefs.tabStripStyle = loadTabStripStylePreference();
    prefs.sessionsFollowActiveTabEnabled = loadSessionsFollowActiveTabEnabledPreference();
    prefs.switchConnectionWithActiveTabEnabled = loadSwitchConnectionWithActiveTabEnabledPreference();
    prefs.markdownBaseFontSize = loadMarkdownBaseFontSizePreference();
    prefs.markdownHeaderSize = loadMarkdownHeaderSizePreference();
    prefs.recentSessionsWindow = loadRecentSessionsWindowPreference();
    prefs.sessionDoubleClickAction = loadSessionDoubleClickActionPreference();
    initialProps = buildInitialProps(switches_, prefs);

    // The dependency provider and the initial properties are both set before the base launch runs.
    dependencyProvider = std::make_shared<AppDependencyProvider>();
    ReactAppDelegate::applicationDidFinishLaunching(notification);

    // Tracking must exist before the first window is tracked; until then mainWindows holds
    // nothing.
    ensureMainWindowsTrackingInitialized();
    trackMainWindowIfNeeded(window);

    // window may be null, and then the harness setup is skipped.
    if (harnessRun && window) {
        window->setTitle(moduleName);
        window->setAccessibilityLabel(moduleName);
        // For example, a module named Foo gives the identifier FooWindow.
        window->setAccessibilityIdentifier(moduleName + "Window");
        window->makeKeyAndOrderFront();
        appkit::Application::shared().activateIgnoringOtherApps(true);
    }

    installTabStripStyleMenuWithSelectedStyle(prefs.tabStripStyle);
    installMarkdownDisplayMenusWithBaseFontSize(prefs.markdownBaseFontSize, prefs.markdownHeaderSize);
    installSessionsFollowActiveTabMenuWithEnabled(prefs.sessionsFollowActiveTabEnabled);
    installSwitchConnectionWithActiveTabMenuWithEnabled(prefs.switchConnectionWithActiveTabEnabled);
    installGlobalSettingsMenu();
    installClearStoredSessionCachesMenu();
    installDevelopMenu();

    // Each harness menu is installed only when its own switch is on.
    if (switches_.isOn(HarnessSwitch::ScrollTest)) installProgressiveScrollHarnessMenu();
    if (switches_.isOn(HarnessSwitch::TranscriptScrollPersistence)) installTranscriptScrollPersistenceHarnessMenu();

    // Requests arrive on the window manager's module queue for the rest of the process.
    std::weak_ptr<AppDelegate> weak = self<AppDelegate>();
    // The closure holds a weak pointer, so the observation does not keep the delegate alive, and a
    // request that arrives after the delegate is gone is dropped.
    foundation::NotificationCenter::defaultCenter().addObserver(
        this, vocabulary::kDesktopGlobalSettingRequested, nullptr, [weak](const foundation::Notification& n) {
            if (auto d = weak.lock()) d->handleDesktopGlobalSettingRequested(n);
        });
}

}  // namespace vlm::shell
