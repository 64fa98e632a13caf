#include "platform/appkit/responder.h"

#include "platform/appkit/key_bindings.h"

namespace vlm::appkit {

void Responder::interpretKeyEvent(const Event& e) {
    if (auto command = commandForKeyEvent(e)) {
        doCommandBySelector(*command);
        return;
    }
    if (!e.characters.empty() && !e.hasModifier(kCommandKeyMask) && !e.hasModifier(kControlKeyMask))
        insertText(e.characters);
}

namespace {

// The hand-on loop running on this thread, innermost first: the responder it is handing a
// message to now, and whether that responder passed it on.
struct HandOn {
    const Responder* to;
    int message;
    bool passedOn;
    HandOn* outer;
};
thread_local HandOn* currentHandOn = nullptr;

}  // namespace

void Responder::passOn(Message message, const std::function<void(Responder&)>& deliver) {
    // Passed on by the responder a loop is handing this very message to: that loop goes on.
    if (currentHandOn && currentHandOn->to == this && currentHandOn->message == static_cast<int>(message)) {
        currentHandOn->passedOn = true;
        return;
    }
    HandOn handOn{nullptr, static_cast<int>(message), false, currentHandOn};
    currentHandOn = &handOn;
    struct Restore {
        HandOn* outer;
        ~Restore() { currentHandOn = outer; }
    } restore{handOn.outer};
    for (auto next = nextResponder(); next; next = next->nextResponder()) {
        handOn.to = next.get();
        handOn.passedOn = false;
        deliver(*next);
        if (!handOn.passedOn) return;
    }
}

bool Responder::tryToPerform(const std::string& action, const foundation::ObjectPtr& sender) {
    for (std::shared_ptr<Responder> r = std::static_pointer_cast<Responder>(shared_from_this()); r;
         r = r->nextResponder()) {
        if (r->respondsToSelector(action)) return r->performSelector(action, sender);
    }
    return false;
}

}  // namespace vlm::appkit
