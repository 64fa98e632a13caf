#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/color.h"
#include "platform/appkit/event.h"
#include "platform/appkit/menu.h"
#include "platform/appkit/responder.h"
#include "platform/foundation/notification_center.h"

namespace vlm::appkit {

class Application;
class Window;

inline constexpr const char* kApplicationDidFinishLaunchingNotification = "NSApplicationDidFinishLaunchingNotification";
inline constexpr const char* kApplicationWillHideNotification = "NSApplicationWillHideNotification";
inline constexpr const char* kApplicationDidHideNotification = "NSApplicationDidHideNotification";
inline constexpr const char* kApplicationWillUnhideNotification = "NSApplicationWillUnhideNotification";
inline constexpr const char* kApplicationDidUnhideNotification = "NSApplicationDidUnhideNotification";
inline constexpr const char* kApplicationWillTerminateNotification = "NSApplicationWillTerminateNotification";

// What the application asks its delegate.
class ApplicationDelegate : public Responder {
public:
    virtual void applicationDidFinishLaunching(const foundation::Notification& /*notification*/) {}
    // The Dock icon was clicked (or the running application opened again).
    virtual bool applicationShouldHandleReopen(Application& /*app*/, bool /*hasVisibleWindows*/) { return true; }
    // Extra items of the Dock menu, asked for each time it opens.
    virtual std::shared_ptr<Menu> applicationDockMenu(Application& /*app*/) { return nullptr; }
    // The run loop has ended and the process is about to exit: the last moment to wind down
    // work on other threads while everything it touches is still there.
    virtual void applicationWillTerminate(const foundation::Notification& /*notification*/) {}
};

// Whether the system-wide interface style (the "AppleInterfaceStyle" user default) is dark;
// any thread, as it reads only the preferences store.
bool systemInterfaceStyleIsDark();

// The one application object of the process: main menu, windows in front-to-back order, the
// key window, activation, hiding, the event being handled, and target-action dispatch.
class Application : public Responder {
public:
    Application();
    ~Application() override;

    static Application& shared();
    static std::shared_ptr<Application> sharedPointer();

    std::shared_ptr<Menu> mainMenu() const { return mainMenu_; }
    void setMainMenu(std::shared_ptr<Menu> menu) { mainMenu_ = std::move(menu); }
    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate);

    // Open windows (visible, miniaturised or hidden with the application), front to back.
    std::vector<std::shared_ptr<Window>> windows() const { return windows_; }
    std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }
    // The window that takes every key of the application while it is up, and without which
    // no other window takes the pointer: the chooser of the last open panel begun that waits
    // (null when none does).
    std::shared_ptr<Window> modalWindow() const;
    // A chooser came up or went away: an open menu closes, and the presenter hands the
    // keyboard to the modal window, or back to the key window.
    void modalWindowDidChange();

    // Makes the application active; a hidden application is unhidden first.
    void activateIgnoringOtherApps(bool flag);
    bool isActive() const { return active_; }
    // The user turned to another application: an open menu and the popovers that close when
    // the user works elsewhere close.
    void deactivate();
    void hide();
    void unhide();
    bool isHidden() const { return hidden_; }

    // Posts the launch notification and tells the delegate that launching finished.
    void finishLaunching();
    // Ends the run loop after the current turn; the application main routine then tells the
    // delegate that the application will terminate, and returns.
    void terminate();

    // The appearance windows draw in: dark when the system-wide interface style says so.
    // A change of style or of the system colours repaints every window.
    std::shared_ptr<const Appearance> effectiveAppearance() const;

    // Delivers an event, as the current event while it is handled: while a menu is open it
    // takes the keyboard (and follows the pointer); Escape closes the last transient popover
    // over the window; a key down that is the key equivalent of an enabled main-menu item
    // performs it, before any view sees the key; a pointer event over a popup goes to the
    // popup; everything else to its window (the key window when it names none). Answers
    // whether something took it.
    bool sendEvent(const Event& event);
    std::optional<Event> currentEvent() const { return currentEvent_; }

    // Performs the enabled item of the main menu or its submenus whose key equivalent the key
    // down is, as a click on it would; answers whether there was one. The one place where
    // typed keys meet the menus, for every keyboard the host reads.
    bool performKeyEquivalent(const Event& event);
    // The modifier that makes a key a key equivalent: Command, or Control on a keyboard
    // where Control plays its part.
    std::uint32_t commandModifierFlag() const { return commandModifierFlag_; }
    void setCommandModifierFlag(std::uint32_t flag) { commandModifierFlag_ = flag; }

    // The Dock: a click on the icon, and the Dock menu.
    bool handleDockIconClick();
    std::shared_ptr<Menu> dockMenu();

    // The object that would run an action: the explicit target if it answers it, else the
    // first answer along the key window's responder chain, the application, its delegate.
    foundation::ObjectPtr targetForAction(const std::string& action, const foundation::ObjectPtr& target) const;
    bool sendAction(const std::string& action, const foundation::ObjectPtr& target, const foundation::ObjectPtr& sender);

    bool respondsToSelector(const std::string& selector) const override;
    bool performSelector(const std::string& selector, const foundation::ObjectPtr& sender) override;

    // Window bookkeeping, called by windows.
    void windowOrderedFront(const std::shared_ptr<Window>& window);
    void windowOrderedOut(const Window* window);
    void windowMiniaturized(const std::shared_ptr<Window>& window);
    void windowClosed(const Window* window);
    void setKeyWindow(const std::shared_ptr<Window>& window);

    // Drops every window, the menu and the delegate (between tests).
    void resetForTesting();

    // What terminate() runs (the run loop's stop, or a test's recorder).
    void setTerminationHandler(std::function<void()> handler) { terminationHandler_ = std::move(handler); }

private:
    void removeWindow(const Window* window);
    // While a modal window is up: keys go to it alone (a key equivalent of the menus only
    // performs there, for its own fields), and the pointer in any other window of the
    // application does nothing but bring the modal window back to the front.
    bool sendToModalWindow(const Event& event, const std::shared_ptr<Window>& modal);
    // Escape closes the last transient popover over the window.
    bool closePopoverForEscape(const Event& event, const std::shared_ptr<Window>& window);
    // F10 opens the first menu of the window's menu bar.
    bool openMenuBarFromKeyboard(const Event& event, const std::shared_ptr<Window>& window);
    void chooseNextKeyWindow();

    std::shared_ptr<Menu> mainMenu_;
    std::shared_ptr<ApplicationDelegate> delegate_;
    std::vector<std::shared_ptr<Window>> windows_;
    std::weak_ptr<Window> keyWindow_;
    bool active_ = false;
    bool hidden_ = false;
    std::optional<Event> currentEvent_;
    std::uint32_t commandModifierFlag_ = kCommandKeyMask;
    std::function<void()> terminationHandler_;
};

// The process's application main routine: records the arguments, loads the main menu
// resource, creates the delegate, finishes launching and runs the main loop until
// termination, then announces that the application will terminate. Answers the exit status.
int applicationMain(int argc, char** argv, const std::function<std::shared_ptr<ApplicationDelegate>()>& makeDelegate);

}  // namespace vlm::appkit
