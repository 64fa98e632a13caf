/*
 * Delivers simulated input. Menu items are found by a path of titles and their actions sent, while
 * pointer and wheel events are built from top-left view points and passed to
 * Application::shared().sendEvent. Keys go as a key down followed by a key up, and pastes and
 * panel or list choices call the target object directly. Pointer events need the view to be in a
 * window; otherwise nothing is sent.
 */
#include "platform/appkit/user_input.h"

#include "platform/appkit/application.h"
#include "platform/appkit/popup_window.h"
#include "platform/appkit/text_view.h"

namespace vlm::appkit::user_input {

// Each title is looked up in the current menu and the walk goes on into that item's submenu; an
// empty path gives nothing, and a title after an item with no submenu fails.
std::shared_ptr<MenuItem> findMenuItem(const std::shared_ptr<Menu>& menu, const std::vector<std::string>& path) {
    std::shared_ptr<Menu> current = menu;
    std::shared_ptr<MenuItem> item;
    for (const auto& title : path) {
        if (!current) return nullptr;
        item = current->itemWithTitle(title);
        if (!item) return nullptr;
        current = item->submenu();
    }
    return item;
}

bool chooseMenuItem(const std::shared_ptr<MenuItem>& item) {
    if (!item || !item->isEffectivelyEnabled()) return false;
    // An enabled item with no action still counts as chosen.
    if (!item->action().empty()) Application::shared().sendAction(item->action(), item->target(), item);
    return true;
}

Point windowPointForViewPoint(const View& view, Point p) {
    Rect b = view.bounds();
    // An unflipped view's y grows upwards, so a top-left y is turned around: height 100 and y 10
    // give 90, offset by the bounds origin.
    Point local{b.origin.x + p.x, view.isFlipped() ? b.origin.y + p.y : b.origin.y + b.size.height - p.y};
    return view.convertPointToView(local, nullptr);
}

namespace {

// Button 0 is the primary, 1 the secondary, and any other number the other type.
EventType downType(int button) {
    return button == 0 ? EventType::LeftMouseDown : button == 1 ? EventType::RightMouseDown : EventType::OtherMouseDown;
}
EventType dragType(int button) {
    return button == 0 ? EventType::LeftMouseDragged
                       : button == 1 ? EventType::RightMouseDragged : EventType::OtherMouseDragged;
}
EventType upType(int button) {
    return button == 0 ? EventType::LeftMouseUp : button == 1 ? EventType::RightMouseUp : EventType::OtherMouseUp;
}

// A pointer event at a point of the view, addressed to its window (or the popup it is in).
Event pointerEvent(View& view, const std::shared_ptr<Window>& window, EventType type, Point p) {
    Event e;
    e.type = type;
    e.locationInWindow = windowPointForViewPoint(view, p);
    e.window = window;
    e.popup = window->popupHolding(view);
    return e;
}

void sendMouse(View& view, EventType type, Point p, int button, std::uint32_t modifiers, int clickCount = 1) {
    auto window = view.window();
    // With no window the event is dropped.
    if (!window) return;
    Event e = pointerEvent(view, window, type, p);
    e.buttonNumber = button;
    e.modifierFlags = modifiers;
    e.clickCount = clickCount;
    Application::shared().sendEvent(e);
}

}  // namespace

void click(View& view, Point p, int button, std::uint32_t modifiers, int clickCount) {
    sendMouse(view, downType(button), p, button, modifiers, clickCount);
    sendMouse(view, upType(button), p, button, modifiers, clickCount);
}

void drag(View& view, Point from, Point to, int steps, int button, std::uint32_t modifiers) {
    sendMouse(view, downType(button), from, button, modifiers);
    // At least one drag step is made, with evenly spaced points whose last equals to: four steps
    // go a quarter, half, three quarters and all the way. Drag events and the release carry a
    // click count of 1.
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        double t = static_cast<double>(i) / steps;
        Point p{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
        sendMouse(view, dragType(button), p, button, modifiers);
    }
    sendMouse(view, upType(button), to, button, modifiers);
}

void movePointer(View& view, Point p) {
    auto window = view.window();
    if (!window) return;
    Application::shared().sendEvent(pointerEvent(view, window, EventType::MouseMoved, p));
}

void scrollWheel(View& view, Point p, double deltaX, double deltaY) {
    auto window = view.window();
    if (!window) return;
    Event e = pointerEvent(view, window, EventType::ScrollWheel, p);
    e.deltaX = deltaX;
    e.deltaY = deltaY;
    Application::shared().sendEvent(e);
}

namespace {

bool sendKey(Window* window, std::uint16_t keyCode, const std::u16string& characters, std::uint32_t modifiers) {
    Event e;
    e.type = EventType::KeyDown;
    e.keyCode = keyCode;
    e.characters = characters;
    e.modifierFlags = modifiers;
    // With no window the event carries none, leaving the application to route it.
    if (window) e.window = std::static_pointer_cast<Window>(window->shared_from_this());
    // Only whether the key down was taken is answered; the key up is sent either way.
    bool taken = Application::shared().sendEvent(e);
    e.type = EventType::KeyUp;
    Application::shared().sendEvent(e);
    return taken;
}

}  // namespace

void pressKey(Window& window, std::uint16_t keyCode, const std::u16string& characters, std::uint32_t modifiers) {
    sendKey(&window, keyCode, characters, modifiers);
}

bool pressKeyInApplication(std::uint16_t keyCode, const std::u16string& characters, std::uint32_t modifiers) {
    return sendKey(nullptr, keyCode, characters, modifiers);
}

void typeText(Window& window, const std::u16string& text) {
    // A key may close the window (a menu item chosen with Return): what is left goes nowhere.
    auto keepAlive = std::static_pointer_cast<Window>(window.shared_from_this());
    for (std::size_t i = 0; i < text.size() && !window.isClosed(); ++i) {
        // A character outside the Basic Multilingual Plane is one key event of two units.
        std::size_t n = (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size()) ? 2 : 1;
        std::u16string ch = text.substr(i, n);
        std::uint16_t code = kKeyCodeOther;
        if (ch == u"\n" || ch == u"\r") code = kKeyCodeReturn;
        else if (ch == u"\t") code = kKeyCodeTab;
        else if (ch == u" ") code = kKeyCodeSpace;
        pressKey(window, code, ch);
        // Skips the second unit of a pair; the loop's increment adds the other one.
        i += n - 1;
    }
}

void paste(Window& window, const std::u16string& text) {
    auto responder = window.firstResponder();
    // A text view takes the whole text through paste, as one edit; any other responder gets
    // insertText, and with no first responder nothing happens.
    if (auto textView = std::dynamic_pointer_cast<TextView>(responder)) textView->paste(text);
    else if (responder) responder->insertText(text);
}

bool pickComboBoxItem(ComboBox& comboBox, long index) { return comboBox.pickItemAtIndex(index); }

bool choosePopUpItem(PopUpButton& button, long index) { return button.chooseItemAtIndex(index); }

PanelChoice chooseInOpenPanel(OpenPanel& panel, const std::string& path) {
    // Checked in order: a hidden panel is NotOpen, a path the panel refuses is NotAllowed, and
    // only then does the panel end with OK and that URL.
    if (!panel.isVisible()) return PanelChoice::NotOpen;
    auto url = panel.acceptablePath(path);
    if (!url) return PanelChoice::NotAllowed;
    panel.endWithResponse(ModalResponse::OK, std::move(url));
    return PanelChoice::Chosen;
}

bool cancelOpenPanel(OpenPanel& panel) {
    if (!panel.isVisible()) return false;
    panel.endWithResponse(ModalResponse::Cancel, std::nullopt);
    return true;
}

}  // namespace vlm::appkit::user_input
