// Auxiliary windows: the three dedicated windows and the keyed windows, each hosting one
// JavaScript root component, and the events that tell how each one ended.

#include "platform/foundation/system_log.h"
#include "window_manager/desktop_window_manager.h"
#include "window_manager/events.h"
#include "window_manager/params.h"

namespace vlm::window_manager {

using appkit::Window;
using foundation::Dictionary;
using foundation::Notification;
using foundation::NotificationCenter;
using foundation::Size;
using foundation::Value;

namespace {

// Fixed sizes for the dedicated windows; keyed windows use 560 by 640 unless their params give
// width and height.
constexpr Size kConnectionEditorSize{420, 320};
constexpr Size kAgentPickerSize{460, 380};
constexpr Size kApplicationActionDialogWindowSize{540, 520};
constexpr double kReactWindowDefaultWidth = 560;
constexpr double kReactWindowDefaultHeight = 640;

// Titled, closable and resizable; kept after closing, as its owner decides when it goes.
std::shared_ptr<Window> makeAuxiliaryWindow(Size size, const std::string& title,
                                            const std::shared_ptr<appkit::View>& rootView) {
    // The rectangle starts at the origin; callers centre the window after creating it.
    auto window = Window::create(foundation::makeRect(0, 0, size.width, size.height),
                                 appkit::kWindowStyleTitled | appkit::kWindowStyleClosable |
                                     appkit::kWindowStyleResizable,
                                 appkit::BackingStore::Buffered, false);
    window->setTitle(title);
    rootView->setFrame(foundation::makeRect(0, 0, size.width, size.height));
    // The root view fills the content area and resizes with the window.
    rootView->setAutoresizingMask(appkit::kViewWidthSizable | appkit::kViewHeightSizable);
    window->setContentView(rootView);
    // Because the window is not released on close, the manager's pointer stays valid until the
    // manager resets it.
    window->setReleasedWhenClosed(false);
    return window;
}

void stopObservingWillClose(const void* observer, const Window& window) {
    // Removes only this observer's will-close registration for this window.
    NotificationCenter::defaultCenter().removeObserver(observer, appkit::kWindowWillCloseNotification, &window);
}

}  // namespace

// Dedicated windows.

void DesktopWindowManager::openDedicatedWindow(WindowField field, NotificationHandler willClose,
                                               const std::string& component, const Value& initialProps, Size size,
                                               const std::string& title, const std::string& accessibility) {
    // field is a pointer to member, so one helper serves every dedicated window slot.
    if (auto& existing = this->*field) {
        // A second open only brings the window forward; its parameters are ignored.
        existing->makeKeyAndOrderFront();
        return;
    }
    auto window = makeAuxiliaryWindow(size, title, createRootView(component, initialProps));
    // An empty identifier sets neither identifier nor label; the agent picker and the action
    // dialog pass one.
    if (!accessibility.empty()) {
        window->setAccessibilityIdentifier(accessibility);
        window->setAccessibilityLabel(accessibility);
    }
    NotificationCenter::defaultCenter().addObserver(this, appkit::kWindowWillCloseNotification, window.get(),
                                                    [this, willClose](const Notification& n) { (this->*willClose)(n); });
    this->*field = window;
    window->center();
    window->makeKeyAndOrderFront();
}

void DesktopWindowManager::closeDedicatedWindow(WindowField field) {
    // A copy keeps the window alive through close() after the field is reset.
    auto window = this->*field;
    if (!window) return;
    // Unobserved first, so that closing on purpose sends no cancel event.
    stopObservingWillClose(this, *window);
    window->close();
    (this->*field).reset();
}

void DesktopWindowManager::dedicatedWindowWillClose(WindowField field, const char* cancelEvent, const Notification& n) {
    auto& window = this->*field;
    // Notifications for other windows are ignored, as are closes on purpose, which unobserve and
    // reset the field first.
    if (!window || n.object.get() != window.get()) return;
    // Reaching this point means a user close, such as from the title bar, so the cancel event is
    // sent with an empty body before the window is forgotten.
    send(cancelEvent, Dictionary{});
    stopObservingWillClose(this, *window);
    window.reset();
}

void DesktopWindowManager::openConnectionEditor(const Value& params) {
    // The params are copied into the closure because the opening work is handed to onMainQueue.
    onMainQueue([params](DesktopWindowManager& self) {
        self.openDedicatedWindow(&DesktopWindowManager::connectionEditorWindow,
                                 &DesktopWindowManager::connectionEditorWindowWillClose, "ConnectionEditorWindow",
                                 params::dictionaryOrEmpty(params), kConnectionEditorSize, "Connection",
                                 "connectionEditorWindow");
    });
}

void DesktopWindowManager::openAgentPicker(const Value& params) {
    onMainQueue([params](DesktopWindowManager& self) {
        self.openDedicatedWindow(&DesktopWindowManager::agentPickerWindow,
                                 &DesktopWindowManager::agentPickerWindowWillClose, "AgentPickerWindow",
                                 params::dictionaryOrEmpty(params), kAgentPickerSize,
                                 params::stringEntry(params, "title").value_or("New Session"), "");
    });
}

void DesktopWindowManager::openApplicationActionDialogWindow(const Value& params) {
    onMainQueue([params](DesktopWindowManager& self) {
        // The address logged is that of any window already open, so a repeated open can be told
        // from a first one.
        log("openApplicationActionDialogWindow existing=" +
            foundation::formatAddress(self.applicationActionDialogWindow.get()));
        // The dialog learns only how it is presented; the params are not passed on.
        self.openDedicatedWindow(&DesktopWindowManager::applicationActionDialogWindow,
                                 &DesktopWindowManager::applicationActionDialogWindowWillClose,
                                 "ApplicationActionDialogWindow", Dictionary{{"presentation", "window"}},
                                 kApplicationActionDialogWindowSize,
                                 params::stringEntry(params, "title").value_or("Action"), "");
    });
}

void DesktopWindowManager::closeApplicationActionDialogWindow() {
    onMainQueue([](DesktopWindowManager& self) {
        log("closeApplicationActionDialogWindow existing=" +
            foundation::formatAddress(self.applicationActionDialogWindow.get()));
        self.closeDedicatedWindow(&DesktopWindowManager::applicationActionDialogWindow);
    });
}

void DesktopWindowManager::closeConnectionEditorWindow() {
    // Runs directly; the submit and cancel paths call it from inside their own main-queue
    // closures.
    closeDedicatedWindow(&DesktopWindowManager::connectionEditorWindow);
}

void DesktopWindowManager::closeAgentPickerWindow() { closeDedicatedWindow(&DesktopWindowManager::agentPickerWindow); }

void DesktopWindowManager::submitConnectionEditor(const Value& payload) {
    onMainQueue([payload](DesktopWindowManager& self) {
        // The saved event is sent first and the close that follows is unobserved, so exactly one
        // event reports the ending.
        self.send(events::kConnectionEditorSaved, params::dictionaryOrEmpty(payload));
        self.closeConnectionEditorWindow();
    });
}

void DesktopWindowManager::cancelConnectionEditor() {
    onMainQueue([](DesktopWindowManager& self) {
        // The cancel is sent here and the close is silent, so the cancel goes out once, not twice.
        self.send(events::kConnectionEditorCancelled, Dictionary{});
        self.closeConnectionEditorWindow();
    });
}

void DesktopWindowManager::submitAgentPicker(const Value& payload) {
    onMainQueue([payload](DesktopWindowManager& self) {
        self.send(events::kAgentPickerSelected, params::dictionaryOrEmpty(payload));
        self.closeAgentPickerWindow();
    });
}

void DesktopWindowManager::cancelAgentPicker() {
    onMainQueue([](DesktopWindowManager& self) {
        self.send(events::kAgentPickerCancelled, Dictionary{});
        self.closeAgentPickerWindow();
    });
}

void DesktopWindowManager::connectionEditorWindowWillClose(const Notification& n) {
    // Each will-close handler names its own window slot and cancel event.
    dedicatedWindowWillClose(&DesktopWindowManager::connectionEditorWindow, events::kConnectionEditorCancelled, n);
}

void DesktopWindowManager::agentPickerWindowWillClose(const Notification& n) {
    dedicatedWindowWillClose(&DesktopWindowManager::agentPickerWindow, events::kAgentPickerCancelled, n);
}

void DesktopWindowManager::applicationActionDialogWindowWillClose(const Notification& n) {
    dedicatedWindowWillClose(&DesktopWindowManager::applicationActionDialogWindow,
                             events::kApplicationActionDialogCancelled, n);
}

// Keyed windows.

void DesktopWindowManager::openReactWindow(const Value& params) {
    // All keyed-window work happens on the main-thread function below.
    onMainQueue([params](DesktopWindowManager& self) { self.openReactWindowOnMainThread(params); });
}

void DesktopWindowManager::openReactWindowOnMainThread(const Value& params) {
    auto key = params::stringEntry(params, "windowKey");
    auto moduleName = params::stringEntry(params, "moduleName");
    // An empty key is refused too: its window could never be forgotten or reported.
    if (!key || key->empty() || !moduleName) return;
    // An open key only brings its window forward; the new params are ignored.
    if (auto it = reactWindowsByKey.find(*key); it != reactWindowsByKey.end()) {
        it->second->makeKeyAndOrderFront();
        return;
    }
    // initialProps that are not a dictionary become an empty dictionary.
    auto rootView = createRootView(*moduleName, params::dictionaryOrEmpty(params["initialProps"]));
    Size size{params::dimensionEntry(params, "width", kReactWindowDefaultWidth),
              params::dimensionEntry(params, "height", kReactWindowDefaultHeight)};
    auto window = makeAuxiliaryWindow(size, params::stringEntry(params, "title").value_or(*moduleName), rootView);
    // For example, the key "sessionSettings" gives the identifier "sessionSettingsWindow" and the
    // label "sessionSettings".
    window->setAccessibilityIdentifier(*key + "Window");
    window->setAccessibilityLabel(*key);
    NotificationCenter::defaultCenter().addObserver(this, appkit::kWindowWillCloseNotification, window.get(),
                                                    [this](const Notification& n) { reactWindowWillClose(n); });
    // The two maps are kept in step; reactWindowWillClose removes the entry from both.
    reactWindowsByKey[*key] = window;
    reactWindowKeysByWindow[window] = *key;
    window->center();
    window->makeKeyAndOrderFront();
}

void DesktopWindowManager::closeReactWindow(const Value& params) {
    onMainQueue([params](DesktopWindowManager& self) {
        auto key = params::stringEntry(params, "windowKey");
        if (!key) return;
        auto it = self.reactWindowsByKey.find(*key);
        if (it == self.reactWindowsByKey.end()) return;
        // Still observed: the will-close handler forgets it and reports it, as for a user close.
        auto window = it->second;
        window->close();
    });
}

void DesktopWindowManager::reactWindowWillClose(const Notification& n) {
    // A notification whose object is not a window is ignored.
    auto window = std::dynamic_pointer_cast<Window>(n.object);
    if (!window) return;
    auto it = reactWindowKeysByWindow.find(window);
    if (it == reactWindowKeysByWindow.end() || it->second.empty()) return;
    // The key is copied before erasing, because the map entry holding it is destroyed.
    std::string key = it->second;
    stopObservingWillClose(this, *window);
    reactWindowKeysByWindow.erase(it);
    reactWindowsByKey.erase(key);
    // The cancel event carries the key so the JavaScript side knows which window ended.
    send(events::kReactWindowCancelled, Dictionary{{"windowKey", key}});
}

void DesktopWindowManager::openSessionSettingsWindow(const Value& params) {
    // Goes through the keyed path with a fixed key, so a second call brings the open window
    // forward.
    openReactWindow(Dictionary{{"windowKey", "sessionSettings"},
                               {"moduleName", "SessionSettingsWindow"},
                               {"title", params::stringEntry(params, "title").value_or("Session settings")},
                               {"width", 560},
                               {"height", 640},
                               {"initialProps", Dictionary{}}});
}

void DesktopWindowManager::closeSessionSettingsWindow() {
    // Closing by key sends kReactWindowCancelled through the will-close handler, as a user close
    // does.
    closeReactWindow(Dictionary{{"windowKey", "sessionSettings"}});
}

}  // namespace vlm::window_manager
