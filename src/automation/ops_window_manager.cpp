// The popovers the user sees, and the system settings the window manager follows.
#include "automation/host_access.h"
#include "automation/op_registry.h"
#include "platform/appkit/popover.h"
#include "platform/appkit/popup_window.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "platform/react/root_view.h"

namespace vlm::automation {

using foundation::Dictionary;
using foundation::Value;

namespace {

// The return after the switch only covers a value outside the four enumerators, which is then
// reported as maxY.
const char* edgeName(appkit::RectEdge edge) {
    switch (edge) {
        case appkit::RectEdge::MinX: return "minX";
        case appkit::RectEdge::MinY: return "minY";
        case appkit::RectEdge::MaxX: return "maxX";
        case appkit::RectEdge::MaxY: return "maxY";
    }
    return "maxY";
}

// Each field is null when the part behind it is missing. rootTag and moduleName need the content
// view to be a RootView. anchorTag needs both a bridge and a positioning view that the UI manager
// has a tag for.
Value describePopover(const appkit::Popover& popover) {
    auto controller = popover.contentViewController();
    auto content = controller ? controller->view() : nullptr;
    auto root = std::dynamic_pointer_cast<react::RootView>(content);
    Value anchorTag;
    if (auto anchor = popover.positioningView(); anchor && currentBridge())
        if (auto tag = currentBridge()->uiManager().tagForView(anchor.get())) anchorTag = *tag;
    auto size = popover.contentSize();
    Dictionary d;
    d.set("id", popover.popoverNumber());
    d.set("shown", popover.isShown());
    d.set("contentSize", Dictionary{{"width", size.width}, {"height", size.height}});
    d.set("anchorTag", anchorTag);
    d.set("positioningRect", describeRect(popover.positioningRect()));
    // Where its bubble is on the screen (shadow included), while it is shown.
    auto popup = popover.popup();
    // Null while the popup is missing or not shown, so a hidden popover reports no screen frame.
    d.set("frame", popup && popup->isShown() ? describeRect(popup->frame()) : Value());
    d.set("preferredEdge", edgeName(popover.preferredEdge()));
    d.set("rootTag", root ? Value(root->rootTag()) : Value());
    d.set("moduleName", root ? Value(root->moduleName()) : Value());
    d.set("identifier", content ? Value(content->accessibilityIdentifier()) : Value());
    d.set("label", content ? Value(content->accessibilityLabel()) : Value());
    return d;
}

void popovers(const Dictionary&, const std::shared_ptr<Reply>& reply) {
    foundation::Array list;
    // Every popover is listed, including those not shown; the shown field tells them apart.
    for (const auto& p : appkit::Popover::popovers()) list.push_back(describePopover(*p));
    reply->ok(list);
}

void popoverDismiss(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    auto id = requireInt(params, "popover");
    auto popover = appkit::Popover::popoverWithNumber(id);
    if (!popover) throw OpError("not_found", "no popover " + std::to_string(id));
    // The popover is dismissed the way a click outside it would, not closed directly. An unknown
    // number is not_found.
    popover->dismissByClickOutside();
    reply->ok();
}

// The system-wide interface style, announced the way the system does: only the distributed
// theme notification goes out.
void appearance(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    const auto& style = requireParam(params, "style");
    // The style must be present, and either a string or null. A null value is passed to
    // setGlobalObject just like a string.
    if (!style.isString() && !style.isNull()) throw OpError("bad_request", "style is a text or null");
    foundation::UserDefaults::standard().setGlobalObject("AppleInterfaceStyle", style);
    // Posted only after the default is written, so an observer that reads AppleInterfaceStyle on
    // this notification sees the new value.
    foundation::NotificationCenter::distributedCenter().post("AppleInterfaceThemeChangedNotification");
    reply->ok();
}

void colorsChanged(const Dictionary&, const std::shared_ptr<Reply>& reply) {
    // Posted on the default center, not the distributed one that sys.appearance uses.
    foundation::NotificationCenter::defaultCenter().post("NSSystemColorsDidChangeNotification");
    reply->ok();
}

}  // namespace

VLM_AUTOMATION_OP(UiPopovers, "ui.popovers", popovers);
VLM_AUTOMATION_OP(UiPopoverDismiss, "ui.popover.dismiss", popoverDismiss);
VLM_AUTOMATION_OP(SysAppearance, "sys.appearance", appearance);
VLM_AUTOMATION_OP(SysColorsChanged, "sys.colorsChanged", colorsChanged);

}  // namespace vlm::automation
