// Mounted views: the renderer's operations and the user's pointer and keyboard on them.
#include <algorithm>
#include <cmath>

#include "automation/host_access.h"
#include "automation/op_registry.h"
#include "platform/appkit/application.h"
#include "platform/appkit/open_panel_window.h"
#include "platform/appkit/user_input.h"
#include "platform/foundation/text_encoding.h"
#include "platform/react/root_view.h"

namespace vlm::automation {

using foundation::Dictionary;
using foundation::Value;

namespace {

// Looks the bridge up anew on every call rather than keeping it.
react::UIManager& ui() { return requireBridge().uiManager(); }

// An empty optional means the UI manager succeeded. Otherwise its code and message are rethrown
// unchanged as an OpError.
void check(const std::optional<react::UIManager::MountError>& error) {
    if (error) throw OpError(error->code, error->message);
}

// Absent or null props yield a function-local static empty dictionary, so the returned reference
// stays valid after the call. Any other non-dictionary value is refused by requireDict.
const Dictionary& propsParam(const Dictionary& params) {
    static const Dictionary kEmpty;
    const Value* p = params.find("props");
    if (!p || p->isNull()) return kEmpty;
    return requireDict(params, "props");
}

// Used only when no parent is given. The key window's content view must be a RootView, and its
// root tag becomes the parent. No key window, or a content view of another type, is not_found.
std::int64_t defaultParentTag() {
    auto key = appkit::Application::shared().keyWindow();
    auto root = key ? std::dynamic_pointer_cast<react::RootView>(key->contentView()) : nullptr;
    if (!root) throw OpError("not_found", "no key main window to mount in; give \"parent\"");
    return root->rootTag();
}

void mount(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    auto type = requireString(params, "type");
    // A null parent is treated like an absent one. Any other value must be an integer.
    std::int64_t parent = params.find("parent") && !params.find("parent")->isNull() ? requireInt(params, "parent")
                                                                                 : defaultParentTag();
    foundation::Rect frame;
    // Without a frame, the default-constructed Rect goes to mount as it is.
    if (const Value* f = params.find("frame"); f && !f->isNull()) frame = rectParam(*f);
    // A mount error is thrown before any reply, so the tag is sent only on success.
    auto result = ui().mount(type, propsParam(params), parent, frame);
    check(result.error);
    reply->ok(Dictionary{{"tag", result.tag}});
}

void update(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    check(ui().update(requireInt(params, "tag"), propsParam(params)));
    reply->ok();
}

void layout(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    check(ui().layout(requireInt(params, "tag"), rectParam(requireParam(params, "frame"))));
    reply->ok();
}

void command(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    foundation::Array args;
    // As in js.call: absent or null args mean an empty array.
    if (const Value* a = params.find("args"); a && !a->isNull()) args = requireArray(params, "args");
    check(ui().command(requireInt(params, "tag"), requireString(params, "name"), args));
    reply->ok();
}

void unmount(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    check(ui().unmount(requireInt(params, "tag")));
    reply->ok();
}

// The frame in the parent's top-left coordinates, as the JavaScript layout gave it.
foundation::Rect topLeftFrame(const appkit::View& view) {
    // The frame is in the superview's coordinates. Only when that superview is not flipped (y
    // grows upward) is y mirrored. Example: parent height 300, frame y 50, height 100 gives 300 -
    // 50 - 100 = 150 from the top. A view with no superview keeps its frame.
    auto f = view.frame();
    auto parent = view.superview();
    if (parent && !parent->isFlipped()) f.origin.y = parent->bounds().size.height - f.origin.y - f.size.height;
    return f;
}

// Where the view is in its window's content, top-left coordinates: where a person points
// at it, whatever views lie between.
foundation::Rect frameInContent(const appkit::View& view, const appkit::Window& window) {
    auto content = window.contentView();
    // Without a content view there is nothing to convert into. The view's own frame, in its
    // superview's coordinates, is returned instead.
    if (!content) return view.frame();
    auto b = view.bounds();
    // Two opposite corners are converted, rather than an origin plus a size, so that flips or
    // scaling between the view and the content are absorbed. The min and abs then put the origin
    // at whichever corner is smaller.
    auto a = view.convertPointToView(b.origin, content.get());
    auto c = view.convertPointToView({b.origin.x + b.size.width, b.origin.y + b.size.height}, content.get());
    foundation::Rect r{{std::min(a.x, c.x), std::min(a.y, c.y)}, {std::abs(c.x - a.x), std::abs(c.y - a.y)}};
    // Mirrors into top-left coordinates as topLeftFrame does. Example: content height 600, r.y
    // 500, height 40 gives 600 - 500 - 40 = 60.
    if (!content->isFlipped()) r.origin.y = content->bounds().size.height - r.origin.y - r.size.height;
    return r;
}

// The type falls back to the view's class name when the UI manager knows no type for the tag. The
// window fields are null when the view is in no window. The component's own inspect entries are
// set last, so any key they share with the standard fields replaces it.
void inspectView(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    auto tag = requireInt(params, "tag");
    auto view = viewWithTag(tag);
    auto window = view->window();
    Dictionary d;
    d.set("tag", tag);
    auto type = ui().typeForTag(tag);
    d.set("type", type.empty() ? Value(view->className()) : Value(type));
    d.set("frame", describeRect(topLeftFrame(*view)));
    d.set("window", window ? Value(window->windowNumber()) : Value());
    d.set("windowFrame", window ? describeRect(frameInContent(*view, *window)) : Value());
    d.set("hidden", view->isHiddenOrHasHiddenAncestor());
    d.set("identifier", view->accessibilityIdentifier());
    d.set("label", view->accessibilityLabel());
    // True only when the view itself is the first responder, not one of its subviews.
    d.set("firstResponder", window && window->firstResponder() == view);
    if (auto component = ui().componentForTag(tag))
        for (const auto& [k, v] : component->inspect()) d.set(k, v);
    reply->ok(d);
}

// Held by the caller while the user acts on it: a click may unmount it or close its window.
std::shared_ptr<appkit::View> viewInWindow(const Dictionary& params) {
    // The pointer ops below deliver their events through the view's window, so a view outside any
    // window is refused up front.
    auto view = viewWithTag(requireInt(params, "tag"));
    if (!view->window()) throw OpError("not_found", "the view is not in a window");
    return view;
}

// The point is in the view's bounds coordinates, and each coordinate defaults on its own. Example:
// bounds 200 by 80 with only x = 10 given gives (10, 40).
foundation::Point pointOrCentre(const Dictionary& params, const appkit::View& view) {
    auto size = view.bounds().size;
    return foundation::Point{optionalNumber(params, "x", size.width / 2), optionalNumber(params, "y", size.height / 2)};
}

void click(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    auto view = viewInWindow(params);
    auto clickCount = optionalInt(params, "clickCount", 1);
    // The range is checked before the narrowing cast to int, so the cast cannot overflow.
    if (clickCount < 1 || clickCount > 100) throw OpError("bad_request", "clickCount must be from 1 to 100");
    appkit::user_input::click(*view, pointOrCentre(params, *view), buttonParam(params), modifiersParam(params),
                              static_cast<int>(clickCount));
    reply->ok();
}

void drag(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    auto view = viewInWindow(params);
    auto from = pointParam(requireParam(params, "from"), "from");
    auto to = pointParam(requireParam(params, "to"), "to");
    // Steps default to 4 and are bounded to 1..10000 before the cast to int.
    auto steps = optionalInt(params, "steps", 4);
    if (steps < 1 || steps > 10000) throw OpError("bad_request", "steps must be from 1 to 10000");
    appkit::user_input::drag(*view, from, to, static_cast<int>(steps), buttonParam(params), modifiersParam(params));
    reply->ok();
}

// Held while typing: a key may close it.
std::shared_ptr<appkit::Window> keyWindow() {
    // Used by type and paste. Unlike key, these need a key window up front and report not_found
    // when there is none.
    auto key = appkit::Application::shared().keyWindow();
    if (!key) throw OpError("not_found", "no key window");
    return key;
}

void key(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    struct Named {
        const char* name;
        std::uint16_t code;
        const char16_t* characters;
    };
    // Names are matched exactly and case-sensitively by the linear search below. Each entry gives
    // the key code and the characters the key event carries.
    static const Named kKeys[] = {
        {"Return", appkit::kKeyCodeReturn, u"\r"},   {"Enter", appkit::kKeyCodeEnter, u"\x03"},
        {"Tab", appkit::kKeyCodeTab, u"\t"},         {"Escape", appkit::kKeyCodeEscape, u"\x1b"},
        {"Backspace", appkit::kKeyCodeDelete, u"\x7f"}, {"Left", appkit::kKeyCodeLeftArrow, u"\uF702"},
        {"Right", appkit::kKeyCodeRightArrow, u"\uF703"}, {"Up", appkit::kKeyCodeUpArrow, u"\uF700"},
        {"Down", appkit::kKeyCodeDownArrow, u"\uF701"},
        {"Delete", appkit::kKeyCodeForwardDelete, u"\uF728"}, {"Home", appkit::kKeyCodeHome, u"\uF729"},
        {"End", appkit::kKeyCodeEnd, u"\uF72B"},     {"PageUp", appkit::kKeyCodePageUp, u"\uF72C"},
        {"PageDown", appkit::kKeyCodePageDown, u"\uF72D"}, {"F10", appkit::kKeyCodeF10, u"\uF70D"},
    };
    auto name = requireString(params, "key");
    auto modifiers = modifiersParam(params);
    // An open panel's chooser takes keys only when they are sent to it.
    std::shared_ptr<appkit::Window> chooser;
    // A non-null panel parameter routes the key to that open panel's chooser window. A panel
    // without a chooser is not_found.
    if (const Value* p = params.find("panel"); p && !p->isNull()) {
        chooser = panelWithId(params)->chooserWindow();
        if (!chooser) throw OpError("not_found", "the open panel shows no chooser");
    }
    std::uint16_t code = appkit::kKeyCodeOther;
    std::u16string characters;
    if (auto k = std::find_if(std::begin(kKeys), std::end(kKeys), [&](const Named& k) { return name == k.name; });
        k != std::end(kKeys)) {
        code = k->code;
        characters = k->characters;
    } else {
        // Any other name must be a single character. That is one UTF-16 unit, or two units
        // starting with a high surrogate (0xD800–0xDBFF). Example: "a" gives one unit and passes.
        // A character outside the Basic Multilingual Plane gives a surrogate pair and passes. "ab"
        // is refused.
        characters = foundation::utf8ToUtf16(name);
        bool oneCharacter = characters.size() == 1 ||
                            (characters.size() == 2 && characters[0] >= 0xD800 && characters[0] <= 0xDBFF);
        if (!oneCharacter) throw OpError("bad_request", "key must be a key name or one character");
        // Only the space character gets a real key code. Every other single character keeps
        // kKeyCodeOther and is identified by its characters alone.
        if (characters == u" ") code = appkit::kKeyCodeSpace;
    }
    // Keys for the chooser bypass the application-level dispatch below, so they need no key window
    // and are never refused.
    if (chooser) {
        appkit::user_input::pressKey(*chooser, code, characters, modifiers);
        reply->ok();
        return;
    }
    // The main menu's key equivalents take a key even when no window is key (Command-Q with
    // every window closed); any other key needs a key window.
    if (!appkit::user_input::pressKeyInApplication(code, characters, modifiers))
        throw OpError("not_found", "no key window");
    reply->ok();
}

void hover(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    auto view = viewInWindow(params);
    // Only moves the pointer to the point: no button is pressed.
    appkit::user_input::movePointer(*view, pointOrCentre(params, *view));
    reply->ok();
}

void scroll(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    auto view = viewInWindow(params);
    // A missing delta is zero, so either axis can be scrolled alone.
    double dx = optionalNumber(params, "deltaX", 0), dy = optionalNumber(params, "deltaY", 0);
    appkit::user_input::scrollWheel(*view, pointOrCentre(params, *view), dx, dy);
    reply->ok();
}

void type(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    // The text goes to the key window as typed input after conversion from UTF-8 to UTF-16. No key
    // names are looked up, unlike ui.key.
    appkit::user_input::typeText(*keyWindow(), foundation::utf8ToUtf16(requireString(params, "text")));
    reply->ok();
}

void paste(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    // Takes the same text conversion and key-window requirement as ui.type, but hands the text
    // over as a paste.
    appkit::user_input::paste(*keyWindow(), foundation::utf8ToUtf16(requireString(params, "text")));
    reply->ok();
}

}  // namespace

// The js.* ops drive the renderer's mount, update, layout, command and unmount. The ui.* ops act
// as the user would.
VLM_AUTOMATION_OP(JsMount, "js.mount", mount);
VLM_AUTOMATION_OP(JsUpdate, "js.update", update);
VLM_AUTOMATION_OP(JsLayout, "js.layout", layout);
VLM_AUTOMATION_OP(JsCommand, "js.command", command);
VLM_AUTOMATION_OP(JsUnmount, "js.unmount", unmount);
VLM_AUTOMATION_OP(UiView, "ui.view", inspectView);
VLM_AUTOMATION_OP(UiClick, "ui.click", click);
VLM_AUTOMATION_OP(UiDrag, "ui.drag", drag);
VLM_AUTOMATION_OP(UiKey, "ui.key", key);
VLM_AUTOMATION_OP(UiHover, "ui.hover", hover);
VLM_AUTOMATION_OP(UiScroll, "ui.scroll", scroll);
VLM_AUTOMATION_OP(UiType, "ui.type", type);
VLM_AUTOMATION_OP(UiPaste, "ui.paste", paste);

}  // namespace vlm::automation
