// Main windows: creation, tracking, the cascade, the reopen handler and the Dock menu.
#include <algorithm>

#include "platform/appkit/application.h"
#include "platform/appkit/view_controller.h"
#include "platform/dispatch/main_queue.h"
#include "platform/react/root_view.h"
#include "shell/app_delegate.h"

namespace vlm::shell {

namespace {
// Every new window and its root view get this fixed size; their position comes from the cascade in
// presentMainWindow.
constexpr double kMainWindowWidth = 1280;
constexpr double kMainWindowHeight = 720;
}  // namespace

foundation::Dictionary AppDelegate::mainWindowInitialProps() const {
    foundation::Dictionary props;
    // The copy starts from the launch properties only when they are a dictionary, otherwise empty.
    // The seven preference keys are then overwritten from the store, so a window opened after a
    // preference change sees the new value.
    if (initialProps.isDict()) props = initialProps.asDict();
    // The launch's harness entries stay; the preference entries follow the store.
    props.set("initialTabStripStyle", loadTabStripStylePreference());
    props.set("initialSessionsFollowActiveTabEnabled", loadSessionsFollowActiveTabEnabledPreference());
    props.set("initialSwitchConnectionWithActiveTabEnabled", loadSwitchConnectionWithActiveTabEnabledPreference());
    props.set("initialMarkdownBaseFontSize", loadMarkdownBaseFontSizePreference());
    props.set("initialMarkdownHeaderSize", loadMarkdownHeaderSizePreference());
    props.set("initialRecentSessionsWindow", loadRecentSessionsWindowPreference());
    props.set("initialSessionDoubleClickAction", loadSessionDoubleClickActionPreference());
    return props;
}

std::shared_ptr<appkit::Window> AppDelegate::createMainWindow() {
    // An empty module name falls back to the default root module.
    std::string module = moduleName.empty() ? std::string(kDefaultRootModuleName) : moduleName;
    foundation::Value props = mainWindowInitialProps();

    std::shared_ptr<appkit::View> rootView;
    // The factory is used only if it answers the selector. If it returns no view, a root view over
    // the bridge is created instead.
    if (auto factory = rootViewFactory(); factory && factory->respondsToSelector(react::RootViewFactory::kViewSelector))
        rootView = factory->viewWithModuleName(module, props);
    if (!rootView) rootView = react::RootView::create(bridge(), module, props);

    auto w = appkit::Window::create(foundation::makeRect(0, 0, kMainWindowWidth, kMainWindowHeight),
                                    appkit::kWindowStyleTitled | appkit::kWindowStyleClosable |
                                        appkit::kWindowStyleMiniaturizable | appkit::kWindowStyleResizable,
                                    appkit::BackingStore::Buffered, false);
    w->setTitle(module);
    w->setAutorecalculatesKeyViewLoop(true);
    // On this desktop the application's menus live in a bar atop each main window.
    w->setShowsMenuBar(true);
    auto controller = std::make_shared<appkit::ViewController>(rootView);
    rootView->setFrame(foundation::makeRect(0, 0, kMainWindowWidth, kMainWindowHeight));
    rootView->setAutoresizingMask(appkit::kViewWidthSizable | appkit::kViewHeightSizable);
    w->setContentViewController(controller);
    // Closing does not release the window. The tracking list keeps its shared_ptr until
    // mainWindowWillClose erases it.
    w->setReleasedWhenClosed(false);
    return w;
}

void AppDelegate::presentMainWindow(const std::shared_ptr<appkit::Window>& w) {
    if (!w) return;
    trackMainWindowIfNeeded(w);
    // Each presented window cascades from the point the previous one left. Only the first tracking
    // initialization sets the point to (0, 0).
    mainWindowCascadePoint = w->cascadeTopLeftFromPoint(mainWindowCascadePoint);
    w->makeKeyAndOrderFront();
    appkit::Application::shared().activateIgnoringOtherApps(true);
}

void AppDelegate::openNewMainWindow(const foundation::ObjectPtr&) {
    // Deferred even on the main thread, so the window appears after the menu or Dock event.
    dispatch::MainQueue::shared().async([self = self<AppDelegate>()] {
        auto w = self->createMainWindow();
        self->window = w;
        self->presentMainWindow(w);
    });
}

void AppDelegate::ensureMainWindowsTrackingInitialized() {
    // The list is created once. An engaged but empty list is not reset, so the cascade point keeps
    // advancing after the last window closes.
    if (mainWindows) return;
    mainWindows.emplace();
    mainWindowCascadePoint = foundation::Point{0, 0};
}

void AppDelegate::trackMainWindowIfNeeded(const std::shared_ptr<appkit::Window>& w) {
    if (!w) return;
    ensureMainWindowsTrackingInitialized();
    // An already tracked window gets no second observer, which would otherwise run
    // mainWindowWillClose twice.
    if (std::find(mainWindows->begin(), mainWindows->end(), w) != mainWindows->end()) return;
    std::weak_ptr<AppDelegate> weak = self<AppDelegate>();
    foundation::NotificationCenter::defaultCenter().addObserver(
        this, appkit::kWindowWillCloseNotification, w.get(), [weak](const foundation::Notification& n) {
            if (auto d = weak.lock()) d->mainWindowWillClose(n);
        });
    mainWindows->push_back(w);
}

void AppDelegate::mainWindowWillClose(const foundation::Notification& notification) {
    auto closing = std::dynamic_pointer_cast<appkit::Window>(notification.object);
    if (!closing) return;
    // This removes the single observer trackMainWindowIfNeeded added for this window.
    foundation::NotificationCenter::defaultCenter().removeObserver(this, appkit::kWindowWillCloseNotification,
                                                                  closing.get());
    if (mainWindows) std::erase(*mainWindows, closing);
    // If the closing window was current, the most recently tracked remaining window takes its
    // place, or null when none remain.
    if (window == closing) window = mainWindows && !mainWindows->empty() ? mainWindows->back() : nullptr;
}

bool AppDelegate::applicationShouldHandleReopen(appkit::Application& app, bool hasVisibleWindows) {
    app.activateIgnoringOtherApps(true);
    app.unhide();
    bool found = false;
    // A snapshot: bringing a window forward must not disturb the walk.
    auto snapshot = mainWindows.value_or(std::vector<std::shared_ptr<appkit::Window>>{});
    for (const auto& w : snapshot) {
        if (!w->canBecomeKeyWindow() || !w->isVisible()) continue;
        if (w->isMiniaturized()) w->deminiaturize();
        found = true;
        w->makeKeyAndOrderFront();
    }
    // A new window opens only when no tracked window qualified and the system reports no visible
    // windows. The handler always returns true.
    if (!found && !hasVisibleWindows) openNewMainWindow(nullptr);
    return true;
}

std::shared_ptr<appkit::Menu> AppDelegate::applicationDockMenu(appkit::Application&) {
    auto menu = appkit::Menu::create("");
    // The Dock menu holds one item, which targets the delegate's openNewMainWindow action.
    menu->addItem(makeTargetedItem("New Window", "openNewMainWindow"));
    return menu;
}

}  // namespace vlm::shell
