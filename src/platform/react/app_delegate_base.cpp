/*
 * Implements the application delegate that owns the bridge and the root view factory and opens the
 * main window at launch. The JavaScript side is a process-wide slot guarded by a mutex. startHost
 * reads that slot once to build the bridge, records the bundle URL, starts the bridge and only
 * then creates the factory, which the launch handler uses for the first root view. Reload is
 * exposed as a selector that defers to the bridge.
 */
#include "platform/react/app_delegate_base.h"

#include <mutex>

namespace vlm::react {

namespace {
std::mutex jsSideMutex;
std::shared_ptr<JsSide>& currentJsSide() {
    static std::shared_ptr<JsSide> side;
    return side;
}
// With no JavaScript side connected, everything sent to it is dropped.
class DisconnectedJsSide : public JsSide {
public:
    void moduleEvent(const std::string&, const std::string&, const foundation::Value&) override {}
    void viewEvent(std::int64_t, const std::string&, const foundation::Value&) override {}
    void runApplication(std::int64_t, const std::string&, const foundation::Value&) override {}
    void stopApplication(std::int64_t) override {}
};
}  // namespace

void ReactAppDelegate::setJsSide(std::shared_ptr<JsSide> side) {
    std::lock_guard lock(jsSideMutex);
    currentJsSide() = std::move(side);
}

std::shared_ptr<JsSide> ReactAppDelegate::jsSide() {
    std::lock_guard lock(jsSideMutex);
    // Reading before any side was set installs a side that drops everything, and it stays until
    // setJsSide replaces it; a bridge that was already built keeps whichever side it received.
    if (!currentJsSide()) currentJsSide() = std::make_shared<DisconnectedJsSide>();
    return currentJsSide();
}

foundation::ObjectPtr ReactAppDelegate::valueForKey(const std::string& key) const {
    if (key == "rootViewFactory") return rootViewFactory_;
    return ApplicationDelegate::valueForKey(key);
}

bool ReactAppDelegate::respondsToSelector(const std::string& selector) const {
    // The action is advertised only while the current side can reload.
    return (selector == kReloadAction && canReload()) || ApplicationDelegate::respondsToSelector(selector);
}

bool ReactAppDelegate::performSelector(const std::string& selector, const foundation::ObjectPtr& sender) {
    // Before the host has started there is no bridge, so the action reports failure.
    if (selector == kReloadAction) return bridge_ && bridge_->reload();
    return ApplicationDelegate::performSelector(selector, sender);
}

void ReactAppDelegate::startHost() {
    // Repeated calls do nothing, so a subclass may start the host early without the launch handler
    // building a second bridge.
    if (bridge_) return;
    bridge_ = Bridge::create(jsSide(), dependencyProvider);
    loadedBundleURL_ = sourceURLForBridge(*bridge_);
    bridge_->start();
    rootViewFactory_ = std::make_shared<RootViewFactory>(bridge_);
}

void ReactAppDelegate::applicationDidFinishLaunching(const foundation::Notification&) {
    startHost();
    auto rootView = rootViewFactory_->viewWithModuleName(moduleName, initialProps);
    auto w = appkit::Window::create(foundation::makeRect(0, 0, 1280, 720),
                                    appkit::kWindowStyleTitled | appkit::kWindowStyleClosable |
                                        appkit::kWindowStyleMiniaturizable | appkit::kWindowStyleResizable);
    w->setTitle(moduleName);
    // The application's main window carries the menu bar on this desktop.
    w->setShowsMenuBar(true);
    rootView->setAutoresizingMask(appkit::kViewWidthSizable | appkit::kViewHeightSizable);
    w->setContentViewController(std::make_shared<appkit::ViewController>(rootView));
    // Centring moves the frame, which is then saved under the name too.
    if (!w->setFrameAutosaveName(kMainWindowAutosaveName)) w->center();
    w->makeKeyAndOrderFront();
    window = w;
}

void ReactAppDelegate::applicationWillTerminate(const foundation::Notification&) {
    if (bridge_) bridge_->invalidate();
}

}  // namespace vlm::react
