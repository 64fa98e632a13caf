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

bool Responder::tryToPerform(const std::string& action, const foundation::ObjectPtr& sender) {
    for (std::shared_ptr<Responder> r = std::static_pointer_cast<Responder>(shared_from_this()); r;
         r = r->nextResponder()) {
        if (r->respondsToSelector(action)) return r->performSelector(action, sender);
    }
    return false;
}

}  // namespace vlm::appkit
