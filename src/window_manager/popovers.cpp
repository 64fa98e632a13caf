// Popovers anchored to a view of the main window: the application-action dialog, the
// actions popover and the message limit popover.

#include "platform/appkit/application.h"
#include "platform/appkit/view_controller.h"
#include "platform/foundation/system_log.h"
#include "platform/react/bridge.h"
#include "window_manager/desktop_window_manager.h"
#include "window_manager/events.h"
#include "window_manager/params.h"

namespace vlm::window_manager {

using appkit::Popover;
using foundation::Dictionary;
using foundation::Notification;
using foundation::Rect;
using foundation::Size;
using foundation::Value;

namespace {

// Default content sizes in points, used for each dimension the parameters leave unusable.
constexpr Size kApplicationActionDialogPopoverSize{460, 420};
constexpr Size kActionsPopoverSize{320, 320};
constexpr Size kMessageLimitPopoverSize{380, 260};

// Log text for a boolean, 1 or 0.
std::string flag(bool on) { return on ? "1" : "0"; }

}  // namespace

// Builds and shows one transient popover anchored to a view. Returns null when there is neither a
// tagged view nor key-window content to anchor to; the callers then leave their field as it was,
// which is already reset when they closed an old popover first.
std::shared_ptr<Popover> DesktopWindowManager::showPopover(const Value& params, const std::string& component,
                                                           const Value& initialProps, Size defaultSize,
                                                           bool pointAtCentreWithoutTag,
                                                           const std::string& accessibility) {
    // The anchor: the mounted view with the tag, else the key window's content.
    const Value& anchorTag = params["anchorTag"];
    std::shared_ptr<appkit::View> anchor;
    // A number that is no tag (a fraction, a boolean) falls back as an unknown tag does.
    if (auto tag = react::tagFromValue(anchorTag))
        if (auto bridge = this->bridge()) anchor = bridge->uiManager().viewForTag(*tag);
    if (!anchor)
        if (auto keyWindow = appkit::Application::shared().keyWindow()) anchor = keyWindow->contentView();
    if (!anchor) return nullptr;

    // Width and height fall back independently; for example {width: 500} for the dialog gives
    // 500x420.
    Size size{params::dimensionEntry(params, "width", defaultSize.width),
              params::dimensionEntry(params, "height", defaultSize.height)};
    auto rootView = createRootView(component, initialProps);
    // The root view fills the content size and is sizable both ways, so it follows the popover's
    // content area.
    rootView->setFrame(foundation::makeRect(0, 0, size.width, size.height));
    rootView->setAutoresizingMask(appkit::kViewWidthSizable | appkit::kViewHeightSizable);
    if (!accessibility.empty()) {
        rootView->setAccessibilityIdentifier(accessibility);
        rootView->setAccessibilityLabel(accessibility);
    }
    auto popover = Popover::create();
    // A transient popover closes when the user interacts outside it, and the close then reaches
    // popoverDidClose through the delegate set below.
    popover->setBehavior(appkit::PopoverBehavior::Transient);
    popover->setContentViewController(std::make_shared<appkit::ViewController>(rootView));
    popover->setContentSize(size);
    // The manager is the delegate of every popover it shows, so all closes arrive in
    // popoverDidClose, which tells them apart by identity.
    popover->setDelegate(std::static_pointer_cast<DesktopWindowManager>(shared_from_this()));

    // For example, 800x600 bounds become a 1x1 rect at (400, 300) when the check below applies. A
    // numeric anchorTag that matched no view keeps the full bounds of the key window's content.
    Rect rect = anchor->bounds();
    // Without a tag the popover points at the middle of the window's content.
    if (pointAtCentreWithoutTag && !anchorTag.isNumber()) rect = foundation::makeRect(rect.midX(), rect.midY(), 1, 1);
    popover->showRelativeToRect(rect, anchor, appkit::RectEdge::MaxY);
    return popover;
}

// Opening while a dialog is shown replaces it. A stale dialog that is held but not shown is simply
// overwritten when the new one appears.
void DesktopWindowManager::openApplicationActionDialogPopover(const Value& params) {
    onMainQueue([params](DesktopWindowManager& self) {
        auto& current = self.applicationActionDialogPopover;
        bool shown = current && current->isShown();
        log("openApplicationActionDialogPopover existing=" + foundation::formatAddress(current.get()) +
            " shown=" + flag(shown));
        if (shown) {
            // Replaced: the old one closes without telling the JavaScript side.
            self.suppressApplicationActionDialogPopoverCancel = true;
            // The closing dialog is kept alive and remembered, so popoverDidClose recognises it
            // and clears the suppress flag instead of sending the cancel event.
            self.closingApplicationActionDialogPopover = current;
            current->performClose();
            // Cleared before the new dialog is shown, so a failed show leaves no field pointing at
            // the closed popover.
            current.reset();
        }
        if (auto popover = self.showPopover(params, "ApplicationActionDialogWindow",
                                            Dictionary{{"presentation", "popover"}},
                                            kApplicationActionDialogPopoverSize, true, ""))
            current = popover;
    });
}

void DesktopWindowManager::closeApplicationActionDialogPopover() {
    onMainQueue([](DesktopWindowManager& self) { self.closeApplicationActionDialogPopoverOnMainThread(); });
}

// Order matters. The field moves to closingApplicationActionDialogPopover and is cleared before
// performClose, so whenever the close notification arrives it matches the closing branch and not
// the cancel branch. With no dialog, the suppress flag stays untouched.
void DesktopWindowManager::closeApplicationActionDialogPopoverOnMainThread() {
    log("closeApplicationActionDialogPopover existing=" + foundation::formatAddress(applicationActionDialogPopover.get()));
    if (!applicationActionDialogPopover) return;
    suppressApplicationActionDialogPopoverCancel = true;
    closingApplicationActionDialogPopover = applicationActionDialogPopover;
    applicationActionDialogPopover.reset();
    closingApplicationActionDialogPopover->performClose();
}

// A shown popover closes and the call ends. Otherwise a new one opens, pointing at the anchor's
// whole bounds because pointAtCentreWithoutTag is false here.
void DesktopWindowManager::toggleActionsPopover(const Value& params) {
    onMainQueue([params](DesktopWindowManager& self) {
        if (self.actionsPopover && self.actionsPopover->isShown()) {
            self.actionsPopover->performClose();
            // Cleared here as well as in popoverDidClose; whichever runs second finds no match and
            // does nothing.
            self.actionsPopover.reset();
            return;
        }
        if (auto popover = self.showPopover(params, "ActionsPopoverView", Dictionary{}, kActionsPopoverSize, false, ""))
            self.actionsPopover = popover;
    });
}

void DesktopWindowManager::closeActionsPopover() {
    onMainQueue([](DesktopWindowManager& self) { self.closeActionsPopoverOnMainThread(); });
}

void DesktopWindowManager::closeActionsPopoverOnMainThread() {
    if (!actionsPopover) return;
    actionsPopover->performClose();
    actionsPopover.reset();
}

// Unlike the actions popover, this always ends with a popover open. A shown one closes first, then
// a new one appears with the popoverId entry, default desktop-popover, as its accessibility
// identifier and label.
void DesktopWindowManager::openMessageLimitPopover(const Value& params) {
    onMainQueue([params](DesktopWindowManager& self) {
        if (self.messageLimitPopover && self.messageLimitPopover->isShown()) {
            self.messageLimitPopover->performClose();
            self.messageLimitPopover.reset();
        }
        if (auto popover = self.showPopover(params, "MessageLimitPopoverView", Dictionary{}, kMessageLimitPopoverSize,
                                            true, params::stringEntry(params, "popoverId").value_or("desktop-popover")))
            self.messageLimitPopover = popover;
    });
}

void DesktopWindowManager::closeMessageLimitPopover() {
    onMainQueue([](DesktopWindowManager& self) { self.closeMessageLimitPopoverOnMainThread(); });
}

void DesktopWindowManager::closeMessageLimitPopoverOnMainThread() {
    if (!messageLimitPopover) return;
    messageLimitPopover->performClose();
    messageLimitPopover.reset();
}

// Only the application-action dialog reports a close the user caused, as the cancel event. The
// other popovers just drop their field.
void DesktopWindowManager::popoverDidClose(const Notification& notification) {
    const auto* popover = notification.object.get();
    log("popoverDidClose popover=" + foundation::formatAddress(popover) +
        " appAction=" + foundation::formatAddress(applicationActionDialogPopover.get()) +
        " closing=" + foundation::formatAddress(closingApplicationActionDialogPopover.get()) +
        " suppress=" + flag(suppressApplicationActionDialogPopoverCancel));
    // By identity: the fields may already hold newer popovers than the one that closed.
    if (closingApplicationActionDialogPopover && popover == closingApplicationActionDialogPopover.get()) {
        // A dialog that was replaced or closed by a call: no event is sent, and the flag is reset
        // for the next dialog.
        closingApplicationActionDialogPopover.reset();
        suppressApplicationActionDialogPopoverCancel = false;
    } else if (applicationActionDialogPopover && popover == applicationActionDialogPopover.get()) {
        applicationActionDialogPopover.reset();
        // Reached when the dialog closed on its own, for example after a click outside the
        // transient popover.
        send(events::kApplicationActionDialogCancelled, Dictionary{});
    } else if (actionsPopover && popover == actionsPopover.get()) {
        actionsPopover.reset();
    } else if (messageLimitPopover && popover == messageLimitPopover.get()) {
        messageLimitPopover.reset();
    }
}

}  // namespace vlm::window_manager
