/*
 * Keeps the process's single application object and routes events and actions through it. While an
 * open panel's chooser is up, sendEvent gives everything to sendToModalWindow. Otherwise a key
 * down goes first to the menu tracker, then Escape handling, then main-menu key equivalents, then
 * F10, and only after these to the popup or window. currentEvent_ is set for each delivery and
 * restored afterwards. Actions are resolved by targetForAction and run through performSelector.
 * Windows report being ordered front, ordered out, miniaturised and closed; this keeps windows_ in
 * front-to-back order and picks a new key window when the current one leaves. Theme and system
 * colour notifications repaint every window on the main thread.
 */
#include "platform/appkit/application.h"

#include <algorithm>
#include <cctype>

#include "platform/appkit/main_menu_loader.h"
#include "platform/appkit/menu_tracker.h"
#include "platform/appkit/open_panel.h"
#include "platform/appkit/open_panel_window.h"
#include "platform/appkit/popover.h"
#include "platform/appkit/popup_window.h"
#include "platform/appkit/presenter.h"
#include "platform/appkit/window.h"
#include "platform/dispatch/main_queue.h"
#include "platform/foundation/process_info.h"
#include "platform/foundation/user_defaults.h"

namespace vlm::appkit {

// Hands out the object held by sharedPointer's static, so the reference stays valid until static
// destruction.
Application& Application::shared() { return *sharedPointer(); }

namespace {
constexpr const char* kThemeChangedNotification = "AppleInterfaceThemeChangedNotification";
constexpr const char* kSystemColorsChangedNotification = "NSSystemColorsDidChangeNotification";

void repaintAllWindows() {
    auto repaint = [] {
        for (auto& window : Application::shared().windows()) window->setNeedsDisplay();
        // Choosers are repainted separately, because windows_ takes only windows listed by the
        // application.
        for (auto& panel : OpenPanel::openPanels())
            if (auto chooser = panel->chooserWindow()) chooser->setNeedsDisplay();
    };
    // A notification delivered off the main thread queues the repaint instead of touching windows
    // from that thread.
    auto& main = dispatch::MainQueue::shared();
    if (main.isMainThread())
        repaint();
    else
        main.async(repaint);
}
}  // namespace

Application::Application() {
    // The same repaint serves both notifications: theme changes arrive through the distributed
    // center, colour changes through the default center. The destructor removes this observer from
    // both.
    auto callback = [](const foundation::Notification&) { repaintAllWindows(); };
    foundation::NotificationCenter::distributedCenter().addObserver(this, kThemeChangedNotification, nullptr, callback);
    foundation::NotificationCenter::defaultCenter().addObserver(this, kSystemColorsChangedNotification, nullptr,
                                                                 callback);
}

Application::~Application() {
    foundation::NotificationCenter::distributedCenter().removeObserver(this);
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<const Appearance> Application::effectiveAppearance() const {
    // Each appearance is created once and shared; which one is returned is decided again on every
    // call.
    static const auto aqua = std::make_shared<const Appearance>("NSAppearanceNameAqua");
    static const auto darkAqua = std::make_shared<const Appearance>("NSAppearanceNameDarkAqua");
    return systemInterfaceStyleIsDark() ? darkAqua : aqua;
}

bool systemInterfaceStyleIsDark() {
    auto style = foundation::UserDefaults::standard().objectForKey("AppleInterfaceStyle");
    if (!style || !style->isString()) return false;
    std::string lower = style->asString();
    // Lowering each byte through unsigned char avoids undefined behaviour for bytes above 127.
    // "Dark" and "DARK" both match, as does any style containing "dark".
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("dark") != std::string::npos;
}

std::shared_ptr<Application> Application::sharedPointer() {
    // Created on the first call; C++ makes the initialisation of a function-local static
    // thread-safe.
    static std::shared_ptr<Application> app = std::make_shared<Application>();
    return app;
}

void Application::setDelegate(std::shared_ptr<ApplicationDelegate> delegate) {
    delegate_ = std::move(delegate);
    // The delegate ends the responder chain, after the application.
    setNextResponder(delegate_);
}

void Application::activateIgnoringOtherApps(bool) {
    // An active application is never hidden: its key window must be one the user can see.
    unhide();
    // The flag argument is never read.
    active_ = true;
}

void Application::deactivate() {
    active_ = false;
    MenuTracker::shared().close();
    for (auto& popover : Popover::popovers()) popover->dismissByClickOutside();
}

void Application::hide() {
    // A repeated hide does nothing, so the will and did notifications post once per change; unhide
    // guards the same way.
    if (hidden_) return;
    auto& center = foundation::NotificationCenter::defaultCenter();
    center.post(kApplicationWillHideNotification);
    hidden_ = true;
    // Hiding also deactivates. Unhiding does not reactivate; activateIgnoringOtherApps sets
    // active_ after it unhides.
    active_ = false;
    for (auto& w : windows_) w->setVisibleForHide(false);
    center.post(kApplicationDidHideNotification);
}

void Application::unhide() {
    if (!hidden_) return;
    auto& center = foundation::NotificationCenter::defaultCenter();
    center.post(kApplicationWillUnhideNotification);
    hidden_ = false;
    // Miniaturised windows stay off screen when the application unhides.
    for (auto& w : windows_) w->setVisibleForHide(!w->isMiniaturized());
    center.post(kApplicationDidUnhideNotification);
}

void Application::finishLaunching() {
    foundation::Notification launch{kApplicationDidFinishLaunchingNotification, sharedPointer(), std::nullopt};
    // The delegate hears about launching before observers of the default center, and both receive
    // the same notification, which names the application.
    if (delegate_) delegate_->applicationDidFinishLaunching(launch);
    foundation::NotificationCenter::defaultCenter().post(launch);
}

void Application::terminate() {
    // Without a handler this does nothing; applicationMain installs a handler that stops the main
    // queue.
    if (terminationHandler_) terminationHandler_();
}

std::shared_ptr<Window> Application::modalWindow() const {
    auto panels = OpenPanel::openPanels();
    // Panels are walked newest first, so the chooser of the most recent panel that is still
    // visible and not closed wins.
    for (auto it = panels.rbegin(); it != panels.rend(); ++it)
        if (auto chooser = (*it)->chooserWindow(); chooser && chooser->isVisible() && !chooser->isClosed()) return chooser;
    return nullptr;
}

void Application::modalWindowDidChange() {
    MenuTracker::shared().close();
    auto* presenter = currentPresenter();
    if (!presenter) return;
    if (auto modal = modalWindow())
        presenter->windowChanged(*modal, WindowChange::Modal);
    else if (auto key = keyWindow())
        presenter->windowChanged(*key, WindowChange::Key);
}

namespace {

// The item of the menu or its submenus whose key equivalent the key down is, enabled or
// not (enabling follows the key window, which a modal window is not).
std::shared_ptr<MenuItem> itemWithKeyEquivalentAnywhere(const std::shared_ptr<Menu>& menu, const Event& event,
                                                        std::uint32_t commandFlag) {
    // The search is depth first over an explicit stack, and a menu's own items are all tested
    // before its submenus are opened. A match in the top-level menu therefore beats any match
    // inside a submenu, and the last submenu pushed is searched first.
    std::vector<std::shared_ptr<Menu>> menus;
    if (menu) menus.push_back(menu);
    while (!menus.empty()) {
        auto current = std::move(menus.back());
        menus.pop_back();
        for (const auto& item : current->items()) {
            if (item->matchesKeyEquivalent(event, commandFlag)) return item;
            if (auto submenu = item->submenu()) menus.push_back(submenu);
        }
    }
    return nullptr;
}

}  // namespace

bool Application::sendToModalWindow(const Event& event, const std::shared_ptr<Window>& modal) {
    // The previous event is restored on exit, so a delivery nested inside another one does not
    // leave its event behind as current.
    auto previous = currentEvent_;
    currentEvent_ = event;
    if (!event.isMouse()) {
        auto item = event.type == EventType::KeyDown
                        ? itemWithKeyEquivalentAnywhere(mainMenu_, event, commandModifierFlag_)
                        : nullptr;
        if (item) {
            // Copy, Paste, Select All... work in the modal window's own field; the rest wait.
            if (auto responder = modal->firstResponder(); responder && !item->action().empty() && !item->target())
                responder->tryToPerform(item->action(), item);
        } else {
            // A key sent to a waiting chooser stays with it; any other goes to the modal one.
            auto target = event.window.lock();
            // A visible window that the application does not list, such as another chooser, keeps
            // its key; any other key is readdressed to the modal window.
            auto to = target && !target->isListedByApplication() && target->isVisible() ? target : modal;
            Event routed = event;
            routed.window = to;
            to->sendEvent(routed);
        }
    } else if (event.isMouseDown()) {
        // A press elsewhere only raises the modal window, and other pointer events are dropped.
        // The return value is true in every case, so the caller treats the event as taken.
        modal->orderFront();
        if (auto* presenter = currentPresenter()) presenter->windowChanged(*modal, WindowChange::Modal);
    }
    currentEvent_ = previous;
    return true;
}

bool Application::sendEvent(const Event& event) {
    if (auto modal = modalWindow()) {
        auto target = event.window.lock();
        // Pointer events addressed to the modal window itself fall through to the normal path
        // below.
        if (!event.isMouse() || target != modal) return sendToModalWindow(event, modal);
    }
    auto popup = event.popup.lock();
    // A press in a window is outside every popover: transient ones close.
    if (event.isMouseDown() && !popup)
        for (auto& popover : Popover::popovers()) popover->dismissByClickOutside();
    auto previous = currentEvent_;
    currentEvent_ = event;
    auto window = event.window.lock();
    // An event that names no window falls back to the key window; when there is none either,
    // nothing takes the event.
    if (!window) window = keyWindow();
    // While a menu is open it has the keyboard; otherwise the menus' key equivalents and F10
    // come before the first responder.
    bool taken = event.type == EventType::KeyDown &&
                 (MenuTracker::shared().handleKeyDown(event) || closePopoverForEscape(event, window) ||
                  performKeyEquivalent(event) || openMenuBarFromKeyboard(event, window));
    // An open menu follows the pointer before any view sees it.
    if (!taken && event.isMouse()) taken = MenuTracker::shared().handlePointer(event);
    // A popup takes whatever is still untaken, keys included, before the window gets a chance.
    if (!taken && popup) {
        popup->sendEvent(event);
        taken = true;
    } else if (!taken) {
        if (window) window->sendEvent(event);
        taken = window != nullptr;
    }
    currentEvent_ = previous;
    return taken;
}

bool Application::performKeyEquivalent(const Event& event) {
    if (event.type != EventType::KeyDown || !mainMenu_) return false;
    auto item = mainMenu_->itemWithKeyEquivalent(event, commandModifierFlag_);
    if (!item) return false;
    // An item with an empty action still consumes the key, so the key never reaches the first
    // responder.
    if (!item->action().empty()) sendAction(item->action(), item->target(), item);
    return true;
}

bool Application::closePopoverForEscape(const Event& event, const std::shared_ptr<Window>& window) {
    return event.keyCode == kKeyCodeEscape && window && Popover::closeForEscape(*window);
}

bool Application::openMenuBarFromKeyboard(const Event& event, const std::shared_ptr<Window>& window) {
    if (event.keyCode != kKeyCodeF10 || !window || !window->showsMenuBar()) return false;
    // F10 opens the first item (index 0), and only in windows that show a menu bar.
    return MenuTracker::shared().openMenuBarItem(window, 0);
}

bool Application::handleDockIconClick() {
    // Passed to the delegate, which decides; with no delegate a reopen is always handled.
    bool hasVisibleWindows = std::any_of(windows_.begin(), windows_.end(), [](auto& w) { return w->isVisible(); });
    return delegate_ ? delegate_->applicationShouldHandleReopen(*this, hasVisibleWindows) : true;
}

std::shared_ptr<Menu> Application::dockMenu() { return delegate_ ? delegate_->applicationDockMenu(*this) : nullptr; }

foundation::ObjectPtr Application::targetForAction(const std::string& action, const foundation::ObjectPtr& target) const {
    // An empty action never resolves. An explicit target gets no fallback: if it does not answer,
    // there is no target.
    if (action.empty()) return nullptr;
    if (target) return target->respondsToSelector(action) ? target : nullptr;
    if (auto key = keyWindow()) {
        // The order is the first responder and then its next responders, the key window itself,
        // the application, and finally the delegate.
        for (std::shared_ptr<Responder> r = key->firstResponder(); r; r = r->nextResponder())
            if (r->respondsToSelector(action)) return r;
        if (key->respondsToSelector(action)) return key;
    }
    if (respondsToSelector(action)) return sharedPointer();
    if (delegate_ && delegate_->respondsToSelector(action)) return delegate_;
    return nullptr;
}

bool Application::sendAction(const std::string& action, const foundation::ObjectPtr& target,
                             const foundation::ObjectPtr& sender) {
    auto resolved = targetForAction(action, target);
    // False when nothing answers the action or the target's performSelector declines it.
    return resolved && resolved->performSelector(action, sender);
}

bool Application::respondsToSelector(const std::string& selector) const {
    return selector == "hide" || selector == "unhideAllApplications" || selector == "terminate" ||
           selector == "arrangeInFront";
}

bool Application::performSelector(const std::string& selector, const foundation::ObjectPtr&) {
    if (selector == "hide")
        hide();
    else if (selector == "unhideAllApplications")
        unhide();
    else if (selector == "terminate")
        terminate();
    else if (selector == "arrangeInFront") {
        // The loop runs over a copy because ordering a window front can change windows_. Going
        // from back to front leaves the original frontmost window in front.
        auto snapshot = windows_;
        for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it)
            if (!(*it)->isMiniaturized()) (*it)->orderFront();
    } else
        return false;
    return true;
}

void Application::windowOrderedFront(const std::shared_ptr<Window>& window) {
    if (!window->isListedByApplication()) return;
    // Unlisted windows are never tracked. Erasing before inserting at the front moves an existing
    // entry instead of duplicating it.
    std::erase(windows_, window);
    windows_.insert(windows_.begin(), window);
}

void Application::windowMiniaturized(const std::shared_ptr<Window>& window) {
    if (!window->isListedByApplication()) return;
    // A miniaturised window stays listed (it is added if missing) so that unhide and arrange can
    // find it, but it gives up key status.
    if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) windows_.push_back(window);
    if (keyWindow() == window) chooseNextKeyWindow();
}

void Application::removeWindow(const Window* window) {
    // Checked before erasing: if windows_ held the last strong reference, the weak keyWindow_
    // would be empty afterwards and the comparison would fail.
    bool wasKey = keyWindow().get() == window;
    std::erase_if(windows_, [&](auto& w) { return w.get() == window; });
    if (wasKey) chooseNextKeyWindow();
}

void Application::windowOrderedOut(const Window* window) { removeWindow(window); }
void Application::windowClosed(const Window* window) { removeWindow(window); }

void Application::setKeyWindow(const std::shared_ptr<Window>& window) {
    auto previous = keyWindow_.lock();
    keyWindow_ = window;
    // Setting the same window again notifies nobody.
    if (previous == window) return;
    if (previous) previous->keyStatusDidChange();
    if (window) window->keyStatusDidChange();
    if (auto* presenter = currentPresenter()) {
        // The presenter hears about the window that lost key status before the one that gained it.
        if (previous) presenter->windowChanged(*previous, WindowChange::Key);
        if (window) presenter->windowChanged(*window, WindowChange::Key);
    }
}

void Application::chooseNextKeyWindow() {
    // Because windows_ runs front to back, the frontmost visible window that can become key wins;
    // if none qualifies, the key window becomes null.
    for (auto& w : windows_) {
        if (w->isVisible() && w->canBecomeKeyWindow()) {
            setKeyWindow(w);
            return;
        }
    }
    setKeyWindow(nullptr);
}

void Application::resetForTesting() {
    MenuTracker::shared().close();
    windows_.clear();
    keyWindow_.reset();
    mainMenu_.reset();
    delegate_.reset();
    setNextResponder(nullptr);
    active_ = false;
    hidden_ = false;
    currentEvent_.reset();
    // Restores the same defaults the member initialisers give a fresh object.
    commandModifierFlag_ = kCommandKeyMask;
    terminationHandler_ = nullptr;
}

int applicationMain(int argc, char** argv, const std::function<std::shared_ptr<ApplicationDelegate>()>& makeDelegate) {
    std::vector<std::string> arguments(argv, argv + argc);
    foundation::ProcessInfo::setArguments(arguments);
    auto& queue = dispatch::MainQueue::shared();
    queue.adoptCurrentThread();
    auto& app = Application::shared();
    // The handler captures the queue by reference; the queue is a static from MainQueue::shared,
    // so it outlives the loop.
    app.setTerminationHandler([&queue] { queue.stop(); });
    app.setMainMenu(loadMainMenuFromBundle());
    app.setDelegate(makeDelegate());
    app.finishLaunching();
    // Blocks until terminate's handler stops the queue, after which the will-terminate step below
    // runs.
    queue.run();
    // Before static objects go: the delegate stops the threads that could still touch them.
    foundation::Notification terminating{kApplicationWillTerminateNotification, Application::sharedPointer(),
                                         std::nullopt};
    // The delegate is told before observers of the default center, as at launch.
    if (auto delegate = app.delegate()) delegate->applicationWillTerminate(terminating);
    foundation::NotificationCenter::defaultCenter().post(terminating);
    return 0;
}

}  // namespace vlm::appkit
