// The user's windows, menus, Dock and application.
#include <cmath>

#include "automation/host_access.h"
#include "automation/op_registry.h"
#include "platform/appkit/application.h"
#include "platform/appkit/user_input.h"

namespace vlm::automation {

using foundation::Dictionary;
using foundation::Value;

namespace {

// Shortcut for the one shared application object every op here acts on.
appkit::Application& app() { return appkit::Application::shared(); }

void windows(const Dictionary&, const std::shared_ptr<Reply>& reply) {
    foundation::Array list;
    // Windows are described in the order the application lists them.
    for (auto& w : app().windows()) list.push_back(describeWindow(*w));
    reply->ok(list);
}

void menus(const Dictionary&, const std::shared_ptr<Reply>& reply) { reply->ok(describeMenuItems(app().mainMenu())); }

// `what` is used only in messages. A null item is not_found, and a false return from
// chooseMenuItem is reported as a disabled item.
void choose(const std::shared_ptr<appkit::MenuItem>& item, const std::string& what, const std::shared_ptr<Reply>& reply) {
    if (!item) throw OpError("not_found", "no menu item " + what);
    if (!appkit::user_input::chooseMenuItem(item)) throw OpError("not_enabled", "menu item " + what + " is disabled");
    reply->ok();
}

void menuClick(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    std::vector<std::string> path;
    std::string joined;
    // Every entry must be a title string. The titles are also joined for messages: ["File",
    // "Open"] becomes "File > Open".
    for (const auto& t : requireArray(params, "path")) {
        if (!t.isString()) throw OpError("bad_request", "path holds titles");
        path.push_back(t.asString());
        joined += (joined.empty() ? "" : " > ") + t.asString();
    }
    // Checked after the loop because an empty array passes through it without error.
    if (path.empty()) throw OpError("bad_request", "path is empty");
    choose(appkit::user_input::findMenuItem(app().mainMenu(), path), joined, reply);
}

void dockMenu(const Dictionary&, const std::shared_ptr<Reply>& reply) { reply->ok(describeMenuItems(app().dockMenu())); }

void dockMenuClick(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    auto title = requireString(params, "title");
    // The Dock menu is searched with a one-title path, so only its top-level items can be chosen
    // here.
    choose(appkit::user_input::findMenuItem(app().dockMenu(), {title}), title, reply);
}

void dockClick(const Dictionary&, const std::shared_ptr<Reply>& reply) {
    // Triggers the application's own Dock icon click handling; it takes no parameters.
    app().handleDockIconClick();
    reply->ok();
}

void windowClose(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    auto w = windowWithId(requireInt(params, "window"));
    // Refused when the style mask lacks the closable bit, the same condition that leaves a window
    // without a close button.
    if (!(w->styleMask() & appkit::kWindowStyleClosable)) throw OpError("not_enabled", "the window has no close button");
    w->performClose();
    reply->ok();
}

void windowMiniaturize(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    auto w = windowWithId(requireInt(params, "window"));
    // Same test as ui.window.close, against the miniaturizable bit.
    if (!(w->styleMask() & appkit::kWindowStyleMiniaturizable))
        throw OpError("not_enabled", "the window cannot be miniaturized");
    w->miniaturize();
    reply->ok();
}

void windowMakeKey(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    // No style or visibility check is made: any window the id names is made key and brought to the
    // front.
    windowWithId(requireInt(params, "window"))->makeKeyAndOrderFront();
    reply->ok();
}

void windowResize(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    auto w = windowWithId(requireInt(params, "window"));
    double width = requireNumber(params, "width"), height = requireNumber(params, "height");
    // Written as !(x >= 0) so that NaN is refused along with negative sizes. Example: width -1 or
    // NaN gives bad_request, while width 0 is accepted.
    if (!(width >= 0) || !(height >= 0)) throw OpError("bad_request", "sizes must not be negative");
    // Sets the content area's size, so the window's frame grows by whatever surrounds the content.
    w->setContentSize(foundation::Size{width, height});
    reply->ok();
}

// The user drags the window to a new place: its frame's origin (bottom left) goes there.
void windowMove(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    auto w = windowWithId(requireInt(params, "window"));
    double x = requireNumber(params, "x"), y = requireNumber(params, "y");
    // NaN and infinities are refused. Negative coordinates are allowed, since a frame origin may
    // lie off the main screen.
    if (!std::isfinite(x) || !std::isfinite(y)) throw OpError("bad_request", "x and y must be finite");
    // Only the origin changes; the current frame size is kept.
    w->setFrame(foundation::Rect{{x, y}, w->frame().size});
    reply->ok();
}

// The user turned to another application.
void appDeactivate(const Dictionary&, const std::shared_ptr<Reply>& reply) {
    // Only the application's active state changes; its windows stay as they are.
    app().deactivate();
    reply->ok();
}

void appHide(const Dictionary&, const std::shared_ptr<Reply>& reply) {
    // Hides the application as a whole, not a single window.
    app().hide();
    reply->ok();
}

void appUnhide(const Dictionary&, const std::shared_ptr<Reply>& reply) {
    // Undoes ui.app.hide.
    app().unhide();
    reply->ok();
}

}  // namespace

// Each line registers a handler under the op name the driver sends.
VLM_AUTOMATION_OP(UiWindows, "ui.windows", windows);
VLM_AUTOMATION_OP(UiMenus, "ui.menus", menus);
VLM_AUTOMATION_OP(UiMenuClick, "ui.menu.click", menuClick);
VLM_AUTOMATION_OP(UiDockMenu, "ui.dock.menu", dockMenu);
VLM_AUTOMATION_OP(UiDockMenuClick, "ui.dock.menu.click", dockMenuClick);
VLM_AUTOMATION_OP(UiDockClick, "ui.dock.click", dockClick);
VLM_AUTOMATION_OP(UiWindowClose, "ui.window.close", windowClose);
VLM_AUTOMATION_OP(UiWindowMiniaturize, "ui.window.miniaturize", windowMiniaturize);
VLM_AUTOMATION_OP(UiWindowMakeKey, "ui.window.makeKey", windowMakeKey);
VLM_AUTOMATION_OP(UiWindowResize, "ui.window.resize", windowResize);
VLM_AUTOMATION_OP(UiWindowMove, "ui.window.move", windowMove);
VLM_AUTOMATION_OP(UiAppDeactivate, "ui.app.deactivate", appDeactivate);
VLM_AUTOMATION_OP(UiAppHide, "ui.app.hide", appHide);
VLM_AUTOMATION_OP(UiAppUnhide, "ui.app.unhide", appUnhide);

}  // namespace vlm::automation
