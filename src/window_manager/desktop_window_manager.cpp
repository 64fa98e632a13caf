/*
 * Exposes the module's members to the JavaScript bridge and manages its lifetime hooks.
 * exportedMethods builds the callable table; each entry comes from one of three adapters that
 * capture the module pointer and a member pointer, then forward either the first argument,
 * nothing, or the promise. The constructor watches application hiding and unhiding for the
 * module's whole life, and the destructor drops every observation made under this object on both
 * notification centres. The hide handler moves to the main queue through onMainQueue and closes
 * the transient surfaces there; the unhide handler only logs.
 */
#include "window_manager/desktop_window_manager.h"

#include "platform/appkit/application.h"
#include "platform/dispatch/main_queue.h"
#include "platform/foundation/system_log.h"
#include "platform/react/native_module.h"
#include "window_manager/events.h"
#include "window_manager/params.h"

namespace vlm::window_manager {

using foundation::Array;
using foundation::Value;
using react::ExportedMethod;
using react::Promise;

namespace {

// Exported methods in one of three shapes: with one argument, without, or with a promise.
ExportedMethod withArgument(std::string name, void (DesktopWindowManager::*method)(const Value&),
                            DesktopWindowManager* module) {
    // Void kind means the bridge passes no promise to settle. Only the first element of args
    // reaches the method, and any further elements are ignored.
    return {std::move(name), ExportedMethod::Kind::Void,
            [module, method](const Array& args, const std::shared_ptr<Promise>&) {
                (module->*method)(params::argument(args, 0));
            }};
}

ExportedMethod withoutArgument(std::string name, void (DesktopWindowManager::*method)(),
                               DesktopWindowManager* module) {
    // The argument array is never read, so extra arguments from JavaScript are ignored.
    return {std::move(name), ExportedMethod::Kind::Void,
            [module, method](const Array&, const std::shared_ptr<Promise>&) { (module->*method)(); }};
}

ExportedMethod withPromise(std::string name, void (DesktopWindowManager::*method)(const std::shared_ptr<Promise>&),
                           DesktopWindowManager* module) {
    // Promise kind tells the bridge to supply a promise. The member must resolve it itself, and
    // the argument array is ignored.
    return {std::move(name), ExportedMethod::Kind::Promise,
            [module, method](const Array&, const std::shared_ptr<Promise>& promise) { (module->*method)(promise); }};
}

}  // namespace

DesktopWindowManager::DesktopWindowManager() {
    // Hiding and unhiding are watched for the module's whole life, listeners or not.
    auto& center = foundation::NotificationCenter::defaultCenter();
    // The callback captures a raw this, so it must not outlive the module. The destructor's
    // removals are what keep it from running on a destroyed object.
    center.addObserver(this, appkit::kApplicationWillHideNotification, nullptr,
                       [this](const foundation::Notification& n) { handleApplicationWillHide(n); });
    center.addObserver(this, appkit::kApplicationDidUnhideNotification, nullptr,
                       [this](const foundation::Notification& n) { handleApplicationDidUnhide(n); });
}

DesktopWindowManager::~DesktopWindowManager() {
    auto& center = foundation::NotificationCenter::defaultCenter();
    // Both hide observations are removed by name first. The catch-all removal below then clears
    // whatever relay observations are still registered under this.
    center.removeObserver(this, appkit::kApplicationWillHideNotification);
    center.removeObserver(this, appkit::kApplicationDidUnhideNotification);
    // A module that goes away while still listened to must not leave its relay behind.
    center.removeObserver(this);
    // Observations on the distributed centre, such as the theme relay, are registered under this
    // too and must also go.
    foundation::NotificationCenter::distributedCenter().removeObserver(this);
}

// Every entry stores the raw this, so the table is only usable while this module lives. The
// JavaScript name equals the member name, and the promise or void kind follows from the adapter
// chosen.
std::vector<ExportedMethod> DesktopWindowManager::exportedMethods() {
    using M = DesktopWindowManager;
    return {
        withArgument("recordProgressiveScrollHarnessState", &M::recordProgressiveScrollHarnessState, this),
        withArgument("recordMarkdownGeometryHarnessState", &M::recordMarkdownGeometryHarnessState, this),
        withArgument("recordConnectionsPanelHarnessState", &M::recordConnectionsPanelHarnessState, this),
        withArgument("recordDesktopWorkspaceHarnessState", &M::recordDesktopWorkspaceHarnessState, this),
        withPromise("readProgressiveScrollHarnessCommand", &M::readProgressiveScrollHarnessCommand, this),
        withPromise("getSystemTheme", &M::getSystemTheme, this),
        withArgument("openConnectionEditor", &M::openConnectionEditor, this),
        withArgument("openAgentPicker", &M::openAgentPicker, this),
        withArgument("openApplicationActionDialogWindow", &M::openApplicationActionDialogWindow, this),
        withArgument("openSessionSettingsWindow", &M::openSessionSettingsWindow, this),
        withoutArgument("closeSessionSettingsWindow", &M::closeSessionSettingsWindow, this),
        withPromise("getDesktopGlobalSettings", &M::getDesktopGlobalSettings, this),
        withArgument("setDesktopGlobalSetting", &M::setDesktopGlobalSetting, this),
        withArgument("openReactWindow", &M::openReactWindow, this),
        withArgument("closeReactWindow", &M::closeReactWindow, this),
        withArgument("openApplicationActionDialogPopover", &M::openApplicationActionDialogPopover, this),
        withoutArgument("closeApplicationActionDialogPopover", &M::closeApplicationActionDialogPopover, this),
        withoutArgument("closeApplicationActionDialogWindow", &M::closeApplicationActionDialogWindow, this),
        withArgument("toggleActionsPopover", &M::toggleActionsPopover, this),
        withoutArgument("closeActionsPopover", &M::closeActionsPopover, this),
        withArgument("openMessageLimitPopover", &M::openMessageLimitPopover, this),
        withoutArgument("closeMessageLimitPopover", &M::closeMessageLimitPopover, this),
        withArgument("submitConnectionEditor", &M::submitConnectionEditor, this),
        withoutArgument("cancelConnectionEditor", &M::cancelConnectionEditor, this),
        withArgument("submitAgentPicker", &M::submitAgentPicker, this),
        withoutArgument("cancelAgentPicker", &M::cancelAgentPicker, this),
    };
}

std::vector<std::string> DesktopWindowManager::supportedEvents() const { return events::all(); }

void DesktopWindowManager::onMainQueue(std::function<void(DesktopWindowManager&)> work) {
    // The pointer is empty when the module is not owned by a shared_ptr or is already expiring,
    // and the work is then silently dropped. The cast recovers the derived type from the base's
    // weak reference.
    auto self = std::static_pointer_cast<DesktopWindowManager>(weak_from_this().lock());
    if (!self) return;
    // The strong copy in the block keeps the module alive until the work has run, even if the
    // bridge releases it first.
    dispatch::MainQueue::shared().async([self, work = std::move(work)] { work(*self); });
}

void DesktopWindowManager::send(const char* event, foundation::Dictionary body) {
    sendEventWithName(event, Value(std::move(body)));
}

void DesktopWindowManager::log(const std::string& text) {
    foundation::SystemLog::write("[DesktopWindowManager] " + text);
}

void DesktopWindowManager::handleApplicationWillHide(const foundation::Notification&) {
    // The closes do not run inside the notification callback. They run once a later main-queue
    // turn picks up this block.
    onMainQueue([](DesktopWindowManager& self) {
        log("NSApplicationWillHide: closing transient popovers/windows");
        // Each close takes its own later turn of the main queue, in this order.
        self.closeActionsPopover();
        self.closeMessageLimitPopover();
        self.closeApplicationActionDialogPopover();
        self.closeApplicationActionDialogWindow();
    });
}

// Unhiding only logs, on the main queue like hiding, so the two log lines keep their relative
// order.
void DesktopWindowManager::handleApplicationDidUnhide(const foundation::Notification&) {
    // Nothing closed on hiding comes back.
    onMainQueue([](DesktopWindowManager&) { log("NSApplicationDidUnhide"); });
}

VLM_REGISTER_MODULE(DesktopWindowManager);

}  // namespace vlm::window_manager
