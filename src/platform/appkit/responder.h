#pragma once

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

    virtual void mouseDown(const Event& e) { if (auto n = nextResponder()) n->mouseDown(e); }
    virtual void mouseDragged(const Event& e) { if (auto n = nextResponder()) n->mouseDragged(e); }
    virtual void mouseUp(const Event& e) { if (auto n = nextResponder()) n->mouseUp(e); }
    virtual void rightMouseDown(const Event& e) { if (auto n = nextResponder()) n->rightMouseDown(e); }
    virtual void rightMouseDragged(const Event& e) { if (auto n = nextResponder()) n->rightMouseDragged(e); }
    virtual void rightMouseUp(const Event& e) { if (auto n = nextResponder()) n->rightMouseUp(e); }
    virtual void otherMouseDown(const Event& e) { if (auto n = nextResponder()) n->otherMouseDown(e); }
    virtual void otherMouseDragged(const Event& e) { if (auto n = nextResponder()) n->otherMouseDragged(e); }
    virtual void otherMouseUp(const Event& e) { if (auto n = nextResponder()) n->otherMouseUp(e); }
    virtual void mouseMoved(const Event& e) { if (auto n = nextResponder()) n->mouseMoved(e); }
    virtual void scrollWheel(const Event& e) { if (auto n = nextResponder()) n->scrollWheel(e); }
    virtual void keyDown(const Event& e) { if (auto n = nextResponder()) n->keyDown(e); }
    virtual void keyUp(const Event& e) { if (auto n = nextResponder()) n->keyUp(e); }

    // Editing commands and text that key bindings produce; unhandled ones travel on.
    virtual void doCommandBySelector(const std::string& selector) {
        if (auto n = nextResponder()) n->doCommandBySelector(selector);
    }
    virtual void insertText(const std::u16string& text) { if (auto n = nextResponder()) n->insertText(text); }

    // Turns key events into commands or text through the standard key bindings.
    void interpretKeyEvent(const Event& e);

    // Runs an action on the first responder in this chain that answers it.
    bool tryToPerform(const std::string& action, const foundation::ObjectPtr& sender);

private:
    std::weak_ptr<Responder> nextResponder_;
};

}  // namespace vlm::appkit
