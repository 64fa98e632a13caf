#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/appkit/event.h"
#include "platform/foundation/object.h"

namespace vlm::appkit {

// A link of the responder chain: views pass what they do not handle to their superview, the
// content view to its window.
class Responder : public foundation::Object {
public:
    std::shared_ptr<Responder> nextResponder() const { return nextResponder_.lock(); }
    void setNextResponder(const std::shared_ptr<Responder>& next) { nextResponder_ = next; }

    virtual bool acceptsFirstResponder() const { return false; }
    virtual bool becomeFirstResponder() { return true; }
    virtual bool resignFirstResponder() { return true; }

    // Each message a responder does not handle goes on to its next responder.
    virtual void mouseDown(const Event& e) { passOn(Message::MouseDown, [&](Responder& r) { r.mouseDown(e); }); }
    virtual void mouseDragged(const Event& e) { passOn(Message::MouseDragged, [&](Responder& r) { r.mouseDragged(e); }); }
    virtual void mouseUp(const Event& e) { passOn(Message::MouseUp, [&](Responder& r) { r.mouseUp(e); }); }
    virtual void rightMouseDown(const Event& e) {
        passOn(Message::RightMouseDown, [&](Responder& r) { r.rightMouseDown(e); });
    }
    virtual void rightMouseDragged(const Event& e) {
        passOn(Message::RightMouseDragged, [&](Responder& r) { r.rightMouseDragged(e); });
    }
    virtual void rightMouseUp(const Event& e) { passOn(Message::RightMouseUp, [&](Responder& r) { r.rightMouseUp(e); }); }
    virtual void otherMouseDown(const Event& e) {
        passOn(Message::OtherMouseDown, [&](Responder& r) { r.otherMouseDown(e); });
    }
    virtual void otherMouseDragged(const Event& e) {
        passOn(Message::OtherMouseDragged, [&](Responder& r) { r.otherMouseDragged(e); });
    }
    virtual void otherMouseUp(const Event& e) { passOn(Message::OtherMouseUp, [&](Responder& r) { r.otherMouseUp(e); }); }
    virtual void mouseMoved(const Event& e) { passOn(Message::MouseMoved, [&](Responder& r) { r.mouseMoved(e); }); }
    virtual void scrollWheel(const Event& e) { passOn(Message::ScrollWheel, [&](Responder& r) { r.scrollWheel(e); }); }
    virtual void keyDown(const Event& e) { passOn(Message::KeyDown, [&](Responder& r) { r.keyDown(e); }); }
    virtual void keyUp(const Event& e) { passOn(Message::KeyUp, [&](Responder& r) { r.keyUp(e); }); }

    // Editing commands and text that key bindings produce; unhandled ones travel on.
    virtual void doCommandBySelector(const std::string& selector) {
        passOn(Message::Command, [&](Responder& r) { r.doCommandBySelector(selector); });
    }
    virtual void insertText(const std::u16string& text) {
        passOn(Message::InsertText, [&](Responder& r) { r.insertText(text); });
    }

    // Turns key events into commands or text through the standard key bindings.
    void interpretKeyEvent(const Event& e);

    // Runs an action on the first responder in this chain that answers it.
    bool tryToPerform(const std::string& action, const foundation::ObjectPtr& sender);

private:
    enum class Message {
        MouseDown, MouseDragged, MouseUp, RightMouseDown, RightMouseDragged, RightMouseUp,
        OtherMouseDown, OtherMouseDragged, OtherMouseUp, MouseMoved, ScrollWheel, KeyDown, KeyUp, Command,
        InsertText,
    };
    // Hands a message to the next responders in a loop, not by recursion: when a responder
    // the loop hands it to passes it on in turn, that hand-on only tells the loop to go on,
    // so a long chain of views (a deep tree) never grows the stack.
    void passOn(Message message, const std::function<void(Responder&)>& deliver);

    std::weak_ptr<Responder> nextResponder_;
};

}  // namespace vlm::appkit
