/*
 * Sends the action through the shared application with the target, if it still exists, and this
 * control as sender.
 */
#include "platform/appkit/control.h"

#include "platform/appkit/application.h"

namespace vlm::appkit {

bool Control::sendAction() {
    // With no action set, nothing is sent and the result is false.
    if (action_.empty()) return false;
    return Application::shared().sendAction(action_, target_.lock(), shared_from_this());
}

}  // namespace vlm::appkit
