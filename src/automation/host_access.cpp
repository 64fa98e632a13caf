/*
 * Finds the host's objects by the numbers a request names, turns them into the dictionaries the
 * channel answers with, and reads the shaped parameters (frames, points, modifiers, buttons) that
 * several operations share. Each lookup that finds nothing throws OpError "not_found", and each
 * malformed parameter throws "bad_request", so a handler can call these and let the channel turn
 * the throw into an error response. The bridge is reached through the application delegate; until
 * that delegate is a ReactAppDelegate there is none, and view lookups fail as not found.
 */
#include "automation/host_access.h"

#include "automation/op_registry.h"
#include "platform/appkit/application.h"
#include "platform/appkit/open_panel_window.h"
#include "platform/react/app_delegate_base.h"
#include "platform/react/root_view.h"

namespace vlm::automation {

using foundation::Dictionary;
using foundation::Value;

// Null when there is no delegate or it is of another type, so callers must not assume a bridge
// exists.
std::shared_ptr<react::Bridge> currentBridge() {
    auto delegate = std::dynamic_pointer_cast<react::ReactAppDelegate>(appkit::Application::shared().delegate());
    return delegate ? delegate->bridge() : nullptr;
}

react::Bridge& requireBridge() {
    auto bridge = currentBridge();
    if (!bridge) throw OpError("not_found", "the host has not started");
    return *bridge;
}

// Application windows are searched first and open panels' choosers only when none matches, so a
// number shared by both names the application's window; an id found nowhere, say 7, throws "no
// open window 7".
std::shared_ptr<appkit::Window> windowWithId(std::int64_t id) {
    for (auto& w : appkit::Application::shared().windows())
        if (w->windowNumber() == id) return w;
    for (auto& panel : appkit::OpenPanel::openPanels())
        if (auto chooser = panel->chooserWindow(); chooser && chooser->windowNumber() == id) return chooser;
    throw OpError("not_found", "no open window " + std::to_string(id));
}

// The "panel" parameter goes through requireInt, so a missing or non-integral value is bad_request
// before any search; a well-formed number matching no open panel is not_found.
std::shared_ptr<appkit::OpenPanel> panelWithId(const Dictionary& params) {
    auto id = requireInt(params, "panel");
    for (auto& panel : appkit::OpenPanel::openPanels())
        if (panel->panelNumber() == id) return panel;
    throw OpError("not_found", "no open panel " + std::to_string(id));
}

// Fails as not_found both before launch, through requireBridge, and when the UI manager has no
// view for the tag.
std::shared_ptr<appkit::View> viewWithTag(std::int64_t tag) {
    auto view = requireBridge().uiManager().viewForTag(tag);
    if (!view) throw OpError("not_found", "no view with tag " + std::to_string(tag));
    return view;
}

Value describeRect(const foundation::Rect& r) {
    return Dictionary{{"x", r.origin.x}, {"y", r.origin.y}, {"width", r.size.width}, {"height", r.size.height}};
}

// contentSize comes from contentRect, apart from the frame; rootTag and moduleName are null unless
// the content view is a RootView.
Value describeWindow(const appkit::Window& w) {
    auto content = w.contentView();
    auto root = std::dynamic_pointer_cast<react::RootView>(content);
    Dictionary d;
    d.set("id", w.windowNumber());
    d.set("title", w.title());
    d.set("identifier", w.accessibilityIdentifier());
    d.set("label", w.accessibilityLabel());
    d.set("frame", describeRect(w.frame()));
    auto size = w.contentRect().size;
    d.set("contentSize", Dictionary{{"width", size.width}, {"height", size.height}});
    d.set("visible", w.isVisible());
    d.set("key", w.isKeyWindow());
    d.set("miniaturized", w.isMiniaturized());
    d.set("rootTag", root ? Value(root->rootTag()) : Value());
    d.set("moduleName", root ? Value(root->moduleName()) : Value());
    return d;
}

// Recurses into submenus, so each item's "items" is a nested array or null, while a null menu
// itself yields an empty array.
Value describeMenuItems(const std::shared_ptr<appkit::Menu>& menu) {
    foundation::Array items;
    if (!menu) return items;
    for (const auto& item : menu->items()) {
        Dictionary d;
        d.set("title", item->title());
        d.set("enabled", item->isEffectivelyEnabled());
        auto state = item->state();
        // Any state other than On or Mixed is reported as "off".
        d.set("state", state == appkit::ControlState::On ? "on" : state == appkit::ControlState::Mixed ? "mixed" : "off");
        d.set("keyEquivalent", item->keyEquivalent());
        d.set("separator", item->isSeparatorItem());
        d.set("items", item->submenu() ? describeMenuItems(item->submenu()) : Value());
        items.push_back(d);
    }
    return items;
}

// Missing or null members become 0, but a present non-number is refused; {"width": 100} gives a
// rectangle at 0,0 sized 100 by 0.
foundation::Rect rectParam(const Value& v) {
    if (!v.isDict()) throw OpError("bad_request", "a frame must be an object");
    auto num = [&](const char* key) {
        const Value& n = v[key];
        if (n.isNull()) return 0.0;
        if (!n.isInt() && !n.isDouble()) throw OpError("bad_request", std::string("frame.") + key + " must be a number");
        return n.asNumber();
    };
    return foundation::makeRect(num("x"), num("y"), num("width"), num("height"));
}

// Unlike rectParam, both x and y must be present numbers; name only labels the error message.
foundation::Point pointParam(const Value& v, const char* name) {
    if (!v.isDict() || !(v["x"].isInt() || v["x"].isDouble()) || !(v["y"].isInt() || v["y"].isDouble()))
        throw OpError("bad_request", std::string(name) + " must be an object with numbers x and y");
    return foundation::Point{v["x"].asNumber(), v["y"].asNumber()};
}

// An absent or null list gives 0; each name ORs in one mask, so repeats do no harm, and a
// non-string entry becomes an empty name refused as unknown. ["shift","command"] gives
// kShiftKeyMask | kCommandKeyMask.
std::uint32_t modifiersParam(const Dictionary& params) {
    const Value* list = params.find("modifiers");
    if (!list || list->isNull()) return 0;
    if (!list->isArray()) throw OpError("bad_request", "modifiers must be an array");
    std::uint32_t flags = 0;
    for (const auto& m : list->asArray()) {
        std::string name = m.isString() ? m.asString() : "";
        if (name == "shift") flags |= appkit::kShiftKeyMask;
        else if (name == "option") flags |= appkit::kOptionKeyMask;
        else if (name == "control") flags |= appkit::kControlKeyMask;
        else if (name == "command") flags |= appkit::kCommandKeyMask;
        else throw OpError("bad_request", "unknown modifier " + name);
    }
    return flags;
}

// Absent or null means left (0); a non-string falls through to the error like an unknown name.
int buttonParam(const Dictionary& params) {
    const Value* b = params.find("button");
    if (!b || b->isNull()) return 0;
    std::string name = b->isString() ? b->asString() : "";
    if (name == "left") return 0;
    if (name == "right") return 1;
    if (name == "middle") return 2;
    throw OpError("bad_request", "button must be left, right or middle");
}

}  // namespace vlm::automation
